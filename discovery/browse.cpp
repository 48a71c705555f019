/*
 * Gathers the DNS answers of eSCL scanners on the local network into a device list with URLs, and
 * builds the queries that fill its gaps. Feed parses a packet and passes its records to
 * FeedRecords, which updates two bounded lists: service instances, and the hosts their SRV records
 * name. Resolved joins the two, and Complete, Devices and Query build on it. FollowUpQuery asks
 * for what is still missing, so feeding and asking can alternate until Complete holds. TXT values
 * are stored as received and cleaned or encoded when Devices makes its rows. No socket is used
 * here: packets are plain bytes in both directions.
 */
#include "browse.h"

#include <stdio.h>
#include <string.h>

#include <algorithm>

namespace discovery {

const char kServiceUscan[] = "_uscan._tcp.local";
const char kServiceUscans[] = "_uscans._tcp.local";

namespace {

// Built on the first call and shared afterwards, so no other static object's initialization order
// matters.
const DnsName& Uscan() {
    static const DnsName name = NameFromDotted(kServiceUscan);
    return name;
}
const DnsName& Uscans() {
    static const DnsName name = NameFromDotted(kServiceUscans);
    return name;
}

// 0 not ours, 1 _uscan, 2 _uscans: for a service name itself.
int ServiceKind(const DnsName& name) {
    // The value 2 is what OnPtr and OnSrvOrTxt turn into bSecure, and so into an https URL.
    if (SameName(name, Uscan())) return 1;
    if (SameName(name, Uscans())) return 2;
    return 0;
}

// The same for an instance name: one label before the service's.
int InstanceKind(const DnsName& name) {
    // Both service names have the same number of labels, so one length check serves for both. The
    // non-empty first label is what lets Devices use name[0] without a check.
    if (name.size() != Uscan().size() + 1 || name[0].empty()) return 0;
    return ServiceKind(DnsName(name.begin() + 1, name.end()));
}

// ASCII letters only, whatever the locale: the bytes of multi-byte UTF-8 characters pass through
// unchanged.
std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Text from the network for a list row: valid UTF-8 only (a broken sequence
// becomes '?'), control characters as spaces, trimmed, at most nMax bytes
// without cutting a character.
std::string CleanText(const std::string& s, size_t nMax = 255) {
    std::string out;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the sequence length; 0 marks a stray continuation byte or an invalid
        // lead.
        size_t n = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
        bool bOk = n != 0 && i + n <= s.size();
        for (size_t k = 1; bOk && k < n; ++k) bOk = (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
        if (bOk && n > 1) {
            // Overlong forms, surrogates and values past U+10FFFF are not text.
            uint32_t cp = c & (0x7F >> n);
            // Each continuation byte adds six bits. C0 80 decodes to 0, below the 0x80 minimum for
            // two bytes, so it is refused as overlong.
            for (size_t k = 1; k < n; ++k) cp = cp << 6 | (static_cast<unsigned char>(s[i + k]) & 0x3F);
            static const uint32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
            bOk = cp >= kMin[n] && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
        }
        if (!bOk) {
            n = 1;
            if (out.size() + 1 > nMax) break;
            out += '?';
        } else if (n == 1) {
            if (out.size() + 1 > nMax) break;
            out += (c < 0x20 || c == 0x7F) ? ' ' : static_cast<char>(c);
        } else {
            if (out.size() + n > nMax) break;
            out.append(s, i, n);
        }
        i += n;
    }
    // Trimming comes after the length limit, so leading spaces count towards nMax.
    const size_t nFirst = out.find_first_not_of(' ');
    if (nFirst == std::string::npos) return std::string();
    return out.substr(nFirst, out.find_last_not_of(' ') - nFirst + 1);
}

// fe80::/10: the second byte counts by its top two bits only, so fe80 to febf match.
bool IsLinkLocal6(const Address& a) { return a.bIpv6 && a.bytes[0] == 0xFE && (a.bytes[1] & 0xC0) == 0x80; }
// All zero bytes mean "no address" throughout: OnAddress drops such a record and Resolved does not
// fall back on such a sender.
bool IsSet(const Address& a) {
    for (uint8_t b : a.bytes)
        if (b) return true;
    return false;
}

// Characters a path segment may keep as they are.
bool PathSafe(unsigned char c) {
    // strchr also finds the terminating zero, hence the test for c != 0. '/', '%', '?' and '#' are
    // not in the set, so BaseUrl encodes them if they occur inside a segment.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           (c != 0 && strchr("-._~!$&'()*+,;=:@", c) != nullptr);
}

constexpr size_t kMaxQueryBytes = 1400;  // fits any link's MTU

}  // namespace

// The scope is not written; BaseUrl adds it where it is needed.
std::string AddressText(const Address& a) {
    char buf[64];
    if (!a.bIpv6) {
        snprintf(buf, sizeof buf, "%u.%u.%u.%u", a.bytes[0], a.bytes[1], a.bytes[2], a.bytes[3]);
        return buf;
    }
    uint16_t w[8];
    for (int i = 0; i < 8; ++i) w[i] = static_cast<uint16_t>(a.bytes[2 * i] << 8 | a.bytes[2 * i + 1]);
    // The longest run of two or more zero groups becomes "::".
    int nBest = -1, nBestLen = 0;
    for (int i = 0; i < 8;) {
        int j = i;
        while (j < 8 && w[j] == 0) ++j;
        // Strictly longer, so the first of two equal runs wins: 1:0:0:2:0:0:3:4 becomes
        // 1::2:0:0:3:4.
        if (j - i > nBestLen && j - i >= 2) nBest = i, nBestLen = j - i;
        i = j == i ? i + 1 : j;
    }
    std::string s;
    for (int i = 0; i < 8; ++i) {
        if (i == nBest) {
            s += "::";
            // The loop's own ++i takes the last step over the run.
            i += nBestLen - 1;
            continue;
        }
        // No separator at the start or after "::", which already ends in a colon.
        if (!s.empty() && s.back() != ':') s += ':';
        snprintf(buf, sizeof buf, "%x", w[i]);
        s += buf;
    }
    return s;
}

// Keys match in any letter case and the first occurrence of a key wins, even when its value is
// empty. A string without '=' is a key with an empty value.
EsclTxt ReadEsclTxt(const std::vector<std::string>& strings) {
    EsclTxt t;
    std::vector<std::string> seen;
    for (const std::string& s : strings) {
        const size_t nEq = s.find('=');
        const std::string key = Lower(s.substr(0, nEq));
        if (key.empty() || std::find(seen.begin(), seen.end(), key) != seen.end()) continue;
        seen.push_back(key);
        const std::string value = nEq == std::string::npos ? std::string() : s.substr(nEq + 1);
        if (key == "rs") {
            // Kept apart from the value because BaseUrl treats the two cases differently: no "rs"
            // means the path /eSCL, an empty "rs" means the root.
            t.bHasRs = true;
            t.strRs = value;
        } else if (key == "ty") {
            t.strTy = value;
        } else if (key == "note") {
            t.strNote = value;
        } else if (key == "pdl") {
            t.strPdl = value;
        } else if (key == "cs") {
            t.strCs = value;
        } else if (key == "is") {
            t.strIs = value;
        } else if (key == "duplex") {
            t.strDuplex = value;
        } else if (key == "uuid") {
            t.strUuid = value;
        } else if (key == "adminurl") {
            t.strAdminUrl = value;
        }
    }
    return t;
}

// Gives one spelling to compare by: "urn:uuid:{AB-12}" and "ab-12" both give "ab-12". Lowering
// comes first so that the prefix is found in any case.
std::string NormalizeUuid(const std::string& s) {
    std::string u = Lower(CleanText(s, 128));
    if (u.compare(0, 9, "urn:uuid:") == 0) u.erase(0, 9);
    u.erase(std::remove_if(u.begin(), u.end(), [](char c) { return c == '{' || c == '}' || c == ' '; }),
            u.end());
    return u;
}

// Port 0 gives an empty string, which Devices takes as "no row". The address is written as a
// number, so opening the URL needs no name lookup.
std::string BaseUrl(bool bSecure, const Address& host, uint16_t nPort, const EsclTxt& txt) {
    if (nPort == 0) return std::string();
    std::string url = bSecure ? "https://" : "http://";
    if (host.bIpv6) {
        url += '[' + AddressText(host);
        if (IsLinkLocal6(host) && host.nScope) url += "%25" + std::to_string(host.nScope);
        url += ']';
    } else {
        url += AddressText(host);
    }
    url += ':' + std::to_string(nPort);
    const std::string rs = txt.bHasRs ? txt.strRs : "eSCL";
    std::string path;
    size_t nStart = 0;
    // The length is tested between segments, so a segment once begun is written whole. With nStart
    // one past the end after the last segment, an empty rs also ends the loop after one pass.
    while (nStart <= rs.size() && path.size() < 512) {
        size_t nSlash = rs.find('/', nStart);
        if (nSlash == std::string::npos) nSlash = rs.size();
        const std::string seg = rs.substr(nStart, nSlash - nStart);
        nStart = nSlash + 1;
        // Empty and dot segments are dropped, not resolved: "/a b//../c/" becomes "/a%20b/c".
        if (seg.empty() || seg == "." || seg == "..") continue;
        path += '/';
        for (unsigned char c : seg) {
            if (PathSafe(c)) {
                path += static_cast<char>(c);
            } else {
                char buf[4];
                snprintf(buf, sizeof buf, "%%%02X", c);
                path += buf;
            }
        }
    }
    return url + (path.empty() ? "/" : path);
}

Browse::Instance* Browse::FindInstance(const DnsName& name) {
    for (Instance& i : m_instances)
        if (SameName(i.name, name)) return &i;
    return nullptr;
}

// Returns the known instance unchanged, or a new one, or null when the list is full and every
// entry has its SRV. The pointer is into m_instances: use it before the list changes again.
Browse::Instance* Browse::AddInstance(const DnsName& name, bool bSecure) {
    if (Instance* p = FindInstance(name)) return p;
    if (m_instances.size() >= kMaxInstances) {
        // A flood of bare pointers must not crowd out a device that answers
        // whole: the oldest instance still without its SRV makes room.
        auto it = std::find_if(m_instances.begin(), m_instances.end(), [](const Instance& i) { return !i.bHaveSrv; });
        if (it == m_instances.end()) return nullptr;
        m_instances.erase(it);
    }
    Instance inst;
    inst.name = name;
    inst.bSecure = bSecure;
    inst.nSeq = m_nSeq++;
    m_instances.push_back(std::move(inst));
    return &m_instances.back();
}

const Browse::Host* Browse::FindHost(const DnsName& name) const {
    for (const Host& h : m_hosts)
        if (SameName(h.name, name)) return &h;
    return nullptr;
}

// Decides which hosts are worth keeping: OnAddress ignores the addresses of others and drops those
// hosts first when the list is full.
bool Browse::HostReferenced(const DnsName& name) const {
    for (const Instance& i : m_instances)
        if (i.bHaveSrv && SameName(i.host, name)) return true;
    return false;
}

// The target must be exactly one non-empty label in front of the service name that the record
// itself carries.
void Browse::OnPtr(const DnsRecord& r) {
    const int nKind = ServiceKind(r.name);
    if (!nKind || r.target.size() != r.name.size() + 1 || !NameEndsWith(r.target, r.name) ||
        r.target[0].empty())
        return;
    if (r.nTtl == 0) {  // goodbye: the instance is withdrawn
        m_instances.erase(std::remove_if(m_instances.begin(), m_instances.end(),
                                         [&](const Instance& i) { return SameName(i.name, r.target); }),
                          m_instances.end());
        return;
    }
    AddInstance(r.target, nKind == 2);
}

// An instance may start here without its pointer having been heard. A TTL of 0 never creates one.
void Browse::OnSrvOrTxt(const DnsRecord& r, const Address& from) {
    const int nKind = InstanceKind(r.name);
    if (!nKind) return;
    Instance* p = r.nTtl ? AddInstance(r.name, nKind == 2) : FindInstance(r.name);
    if (!p) return;
    if (r.nType == kTypeSrv) {
        // A withdrawn SRV, port 0 or an empty target leaves the instance unresolved: Devices skips
        // it, FollowUpQuery asks again, and AddInstance may evict it.
        p->bHaveSrv = r.nTtl != 0 && r.nPort != 0 && !r.target.empty();
        p->host = r.target;
        p->nPort = r.nPort;
        // The sender stands in for an address not yet announced: an IPv4
        // one is kept over one heard later over IPv6.
        if (IsSet(from) && (!IsSet(p->from) || p->from.bIpv6 || !from.bIpv6)) p->from = from;
    } else if (r.nTtl) {
        p->bHaveTxt = true;
        p->txt = ReadEsclTxt(r.txt);
    }
}

void Browse::OnAddress(const DnsRecord& r, const Address& from) {
    // An address heard before the SRV that names its host is dropped here; FollowUpQuery asks for
    // it once the SRV is known.
    if (!HostReferenced(r.name)) return;
    Address a;
    a.bIpv6 = r.nType == kTypeAaaa;
    std::copy(r.addr.begin(), r.addr.begin() + (a.bIpv6 ? 16 : 4), a.bytes.begin());
    if (!IsSet(a)) return;
    // A link-local address is reached through the interface the answer came in on.
    if (IsLinkLocal6(a)) a.nScope = from.nScope;
    auto byName = [&](const Host& h) { return SameName(h.name, r.name); };
    auto it = std::find_if(m_hosts.begin(), m_hosts.end(), byName);
    if (it == m_hosts.end()) {
        if (r.nTtl == 0) return;
        if (m_hosts.size() >= kMaxHosts) {
            // Hosts of withdrawn instances make room.
            m_hosts.erase(std::remove_if(m_hosts.begin(), m_hosts.end(),
                                         [&](const Host& h) { return !HostReferenced(h.name); }),
                          m_hosts.end());
            if (m_hosts.size() >= kMaxHosts) return;
        }
        m_hosts.push_back(Host{r.name, {}});
        it = m_hosts.end() - 1;
    }
    std::vector<Address>& list = it->addresses;
    // The scope is not compared, so a link-local address heard on two interfaces is kept once,
    // with the scope heard first.
    auto same = [&](const Address& b) { return b.bIpv6 == a.bIpv6 && b.bytes == a.bytes; };
    auto known = std::find_if(list.begin(), list.end(), same);
    if (r.nTtl == 0) {
        // The host may stay with an empty list, which Resolved and FollowUpQuery treat like an
        // unknown host.
        if (known != list.end()) list.erase(known);
        return;
    }
    if (known == list.end() && list.size() < kMaxAddressesPerHost) list.push_back(a);
}

void Browse::FeedRecords(const std::vector<DnsRecord>& records, const Address& from) {
    // Pointers first, then what they point to, then addresses: a packet may
    // carry them in any order.
    for (const DnsRecord& r : records)
        if (r.nClass == kClassIn && r.nType == kTypePtr) OnPtr(r);
    for (const DnsRecord& r : records)
        if (r.nClass == kClassIn && (r.nType == kTypeSrv || r.nType == kTypeTxt)) OnSrvOrTxt(r, from);
    for (const DnsRecord& r : records) {
        if (r.nClass == kClassIn && (r.nType == kTypeA || r.nType == kTypeAaaa)) OnAddress(r, from);
    }
}

// True means a readable response, even if none of its records was of use. Flags 0x8400 pass the
// mask; 0x8403 carries an error code and is refused.
bool Browse::Feed(const uint8_t* pData, size_t nSize, const Address& from) {
    DnsMessage msg;
    if (ReadMessage(pData, nSize, &msg) != DnsError::None) return false;
    // A response with opcode 0 and no error code; queries and others are not ours.
    if (!msg.IsResponse() || (msg.nFlags & 0x780F) != 0) return false;
    FeedRecords(msg.records, from);
    return true;
}

// Falls back on the sender of the SRV when the host has no known address. On false, *pAddress is
// left alone.
bool Browse::Resolved(const Instance& inst, Address* pAddress) const {
    if (!inst.bHaveSrv) return false;
    if (const Host* h = FindHost(inst.host)) {
        const Address* pBest = nullptr;
        for (const Address& a : h->addresses) {
            // IPv4 first, then a routable IPv6 address, then a link-local one.
            const int nRank = !a.bIpv6 ? 0 : !IsLinkLocal6(a) ? 1 : 2;
            const int nBestRank = !pBest ? 3 : !pBest->bIpv6 ? 0 : !IsLinkLocal6(*pBest) ? 1 : 2;
            // Strictly lower, so the address heard first wins within a rank; rank 3 stands for
            // none yet.
            if (nRank < nBestRank) pBest = &a;
        }
        if (pBest) {
            *pAddress = *pBest;
            return true;
        }
    }
    if (!IsSet(inst.from)) return false;
    *pAddress = inst.from;
    return true;
}

// Also true while no instance is known, so it does not mean that something was found. A sender's
// address is enough here, though FollowUpQuery may still ask for the host's own.
bool Browse::Complete() const {
    Address a;
    for (const Instance& i : m_instances)
        if (!i.bHaveTxt || !Resolved(i, &a)) return false;
    return true;
}

// Instances that share a UUID, or a name when they have none, become one row, so a device
// announcing both services is listed once. Rows keep the order in which their first resolved
// instance stands in the list.
std::vector<FoundDevice> Browse::Devices(const std::function<bool(const std::string&)>& isPinned) const {
    struct Group {
        std::string strKey;
        std::vector<std::pair<const Instance*, std::string>> members;  // with its URL
    };
    std::vector<Group> groups;
    for (const Instance& inst : m_instances) {
        Address a;
        if (!Resolved(inst, &a)) continue;
        std::string url = BaseUrl(inst.bSecure, a, inst.nPort, inst.txt);
        if (url.empty()) continue;
        const std::string uuid = NormalizeUuid(inst.txt.strUuid);
        // The prefixes keep a name from matching a UUID that is spelled the same.
        const std::string key = uuid.empty() ? "name:" + Lower(inst.name[0]) : "uuid:" + uuid;
        auto it = std::find_if(groups.begin(), groups.end(), [&](const Group& g) { return g.strKey == key; });
        if (it == groups.end()) {
            groups.push_back(Group{key, {}});
            it = groups.end() - 1;
        }
        it->members.emplace_back(&inst, std::move(url));
    }
    std::vector<FoundDevice> devices;
    for (const Group& g : groups) {
        const std::pair<const Instance*, std::string>* pChosen = nullptr;
        // Preference: a secure instance whose exact URL is pinned, then the first plain one, then
        // the first of the group. An empty isPinned counts as nothing pinned.
        for (const auto& m : g.members)
            if (m.first->bSecure && isPinned && isPinned(m.second)) {
                pChosen = &m;
                break;
            }
        for (const auto& m : g.members)
            if (!pChosen && !m.first->bSecure) pChosen = &m;
        if (!pChosen) pChosen = &g.members.front();
        const Instance& inst = *pChosen->first;
        FoundDevice d;
        d.strModel = CleanText(inst.txt.strTy);
        d.strName = CleanText(inst.name[0]);
        // An instance label that cleans to nothing gives way to the model, then to the host's
        // first label; all three may be empty.
        if (d.strName.empty()) d.strName = d.strModel;
        if (d.strName.empty() && !inst.host.empty()) d.strName = CleanText(inst.host[0]);
        d.strUrl = pChosen->second;
        d.bSecure = inst.bSecure;
        d.strUuid = NormalizeUuid(inst.txt.strUuid);
        d.strNote = CleanText(inst.txt.strNote);
        d.strAdminUrl = CleanText(inst.txt.strAdminUrl, 1024);
        d.strPdl = CleanText(inst.txt.strPdl);
        d.strCs = CleanText(inst.txt.strCs);
        d.strIs = CleanText(inst.txt.strIs);
        d.strDuplex = CleanText(inst.txt.strDuplex);
        devices.push_back(std::move(d));
    }
    return devices;
}

// Asks for both services and lists the instances already complete as known answers, which
// multicast DNS responders need not repeat. Incomplete ones are left out, so their devices still
// answer.
std::vector<uint8_t> Browse::Query() const {
    DnsWriter w(0, 0);
    w.AddQuestion(DnsQuestion{Uscan(), kTypePtr, kClassIn, false});
    w.AddQuestion(DnsQuestion{Uscans(), kTypePtr, kClassIn, false});
    for (const Instance& inst : m_instances) {
        Address a;
        if (!inst.bHaveTxt || !Resolved(inst, &a)) continue;
        DnsRecord r;
        r.name = DnsName(inst.name.begin() + 1, inst.name.end());
        r.nType = kTypePtr;
        r.nTtl = 4500;
        r.target = inst.name;
        // An entry goes in only while 300 bytes are free: at 1100 bytes it is still added, at 1101
        // the list ends. A known answer left out costs only a repeated reply.
        if (w.Bytes().size() + 300 > kMaxQueryBytes) break;
        w.AddRecord(r);
    }
    return w.Bytes();
}

// Empty when nothing is missing, so there is nothing to send. Questions that no longer fit are
// skipped and come up in a later call if still unanswered.
std::vector<uint8_t> Browse::FollowUpQuery() const {
    DnsWriter w(0, 0);
    bool bAny = false;
    auto ask = [&](const DnsName& name, uint16_t nType) {
        if (w.Bytes().size() + 300 > kMaxQueryBytes) return;
        w.AddQuestion(DnsQuestion{name, nType, kClassIn, false});
        bAny = true;
    };
    for (const Instance& inst : m_instances) {
        if (!inst.bHaveSrv) ask(inst.name, kTypeSrv);
        if (!inst.bHaveTxt) ask(inst.name, kTypeTxt);
        // The host's name comes from the SRV, so its addresses can be asked for only once that has
        // arrived.
        if (inst.bHaveSrv) {
            const Host* h = FindHost(inst.host);
            if (!h || h->addresses.empty()) {
                ask(inst.host, kTypeA);
                ask(inst.host, kTypeAaaa);
            }
        }
    }
    return bAny ? w.Bytes() : std::vector<uint8_t>();
}

}  // namespace discovery
