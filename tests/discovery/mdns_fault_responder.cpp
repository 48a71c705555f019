// A multicast DNS responder that misbehaves on purpose, for the discovery's
// fault tests: run only inside a network namespace the test made itself.
//
//   mdns_fault_responder --if NAME --addr4 A.B.C.D --addr6 fe80::X
//                        --scenario basic|faults|late|duplicates|goodbye|ipv6only
//                        [--port N] [--life-ms N]
//
// It announces one eSCL device ("Vela Test 1" on velatest.local) when asked
// for _uscan._tcp.local, in the way the scenario says, and ends by itself
// after --life-ms (default 8000).
#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "dns_message.h"

using namespace discovery;

namespace {

using Bytes = std::vector<uint8_t>;

// Filled once by main before the sockets open and only read from then on. The record builders take
// the addresses from it, Open and GroupReply take the interface index, and the answering loop
// takes the scenario and the port.
struct Options {
    std::string strIf, strScenario = "basic";
    in_addr addr4{};
    in6_addr addr6{};
    // Derived from strIf by if_nametoindex; 0 means no such interface, and main refuses to run
    // with it.
    unsigned nIndex = 0;
    uint16_t nPort = 8080;
    int nLifeMs = 8000;
};

// Monotonic, so a change of the wall clock can neither stretch the program's life nor shift a
// delayed answer. Two seconds and 500000000 ns give 2500; the LL keeps the product 64 bits wide
// where time_t is only 32.
long long NowMs() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000LL + t.tv_nsec / 1000000;
}

const DnsName kService = NameFromDotted("_uscan._tcp.local");
const DnsName kServiceSecure = NameFromDotted("_uscans._tcp.local");
const DnsName kHost = NameFromDotted("velatest.local");
// Carried by every TXT record built here, whatever the instance is called, so a searcher can tell
// that two names are one device.
const char kUuid[] = "uuid=6c1d7a52-3b1e-4cf0-9d2a-0a0b0c0d0e0f";

// Puts the label in front as a single element, so the spaces and parentheses of a name such as
// "Vela Test 1 (2)" stay inside one label instead of going through the dotted form.
DnsName InstanceOf(const std::string& strLabel, const DnsName& service) {
    DnsName n = service;
    n.insert(n.begin(), strLabel);
    return n;
}

// Leaves bCacheFlush alone, unlike the other builders: several devices may hold a PTR under one
// service name, so none may flush the others' records. A TTL of 0 turns the record into a goodbye.
DnsRecord Ptr(const DnsName& service, const DnsName& instance, uint32_t nTtl = 4500) {
    DnsRecord r;
    r.name = service;
    r.nType = kTypePtr;
    r.nTtl = nTtl;
    r.target = instance;
    return r;
}

DnsRecord Srv(const DnsName& instance, uint16_t nPort) {
    DnsRecord r;
    r.name = instance;
    r.nType = kTypeSrv;
    r.bCacheFlush = true;
    r.nTtl = 120;
    r.nPort = nPort;
    r.target = kHost;
    r.section = DnsSection::Additional;
    return r;
}

DnsRecord Txt(const DnsName& instance) {
    // Starting from the SRV record takes over the instance name, the cache-flush flag and the
    // Additional section; only what differs for a TXT is set below.
    DnsRecord r = Srv(instance, 0);
    r.nType = kTypeTxt;
    r.nTtl = 4500;
    r.txt = {"txtvers=1", "ty=Norvane Vela 3000", "rs=eSCL", kUuid, "pdl=image/png,image/jpeg", "cs=color,grayscale",
             "is=platen"};
    return r;
}

DnsRecord A(const Options& o) {
    DnsRecord r;
    r.name = kHost;
    r.nType = kTypeA;
    r.bCacheFlush = true;
    r.nTtl = 120;
    r.section = DnsSection::Additional;
    memcpy(r.addr.data(), &o.addr4, 4);
    return r;
}

DnsRecord Aaaa(const Options& o) {
    // Host name, flags, TTL and section come from the A record; the 16 bytes copied below then
    // cover the four IPv4 bytes it left in addr.
    DnsRecord r = A(o);
    r.nType = kTypeAaaa;
    memcpy(r.addr.data(), &o.addr6, 16);
    return r;
}

// Sets the response and authoritative flags that mDNS answers carry. The callers leave the id at
// 0, and Send writes a one-shot asker's id over it later.
Bytes Response(const std::vector<DnsRecord>& records, uint16_t nId = 0) {
    DnsWriter w(nId, kFlagResponse | kFlagAuthority);
    for (const DnsRecord& r : records) w.AddRecord(r);
    return w.Bytes();
}

// A complete description in one packet: the PTR leads to the instance, its SRV to kHost, and the A
// and AAAA records give kHost's addresses. A searcher needs no follow-up question after it.
std::vector<DnsRecord> Whole(const Options& o, const DnsName& service, const std::string& strLabel,
                             uint16_t nPort) {
    const DnsName inst = InstanceOf(strLabel, service);
    return {Ptr(service, inst), Srv(inst, nPort), Txt(inst), A(o), Aaaa(o)};
}

// Packets no reader may take, each for one fault.
std::vector<Bytes> Malformed(const Options& o) {
    std::vector<Bytes> out;
    // Id 0, flags 0x8400 (an authoritative response), no questions and one answer. It is 12 bytes
    // long, so the first record's name starts at offset 12, which the compression pointers below
    // count on.
    const Bytes header = {0, 0, 0x84, 0, 0, 0, 0, 1, 0, 0, 0, 0};
    auto with = [&](const Bytes& body) {
        Bytes b = header;
        b.insert(b.end(), body.begin(), body.end());
        return b;
    };
    // What follows the name in an A record: type 1, class 1, a TTL of 120, a data length of 4 and
    // the address.
    const Bytes tailA = {0, 1, 0, 1, 0, 0, 0, 120, 0, 4, 10, 66, 66, 66};
    Bytes loop = {0xC0, 12};
    loop.insert(loop.end(), tailA.begin(), tailA.end());
    out.push_back(with(loop));  // a pointer to itself
    // Offset 14 is the zero byte right behind the pointer. Following it would give a valid empty
    // name, so only the rule that pointers must lead backwards rejects this packet.
    Bytes forward = {0xC0, 14, 0};
    forward.insert(forward.end(), tailA.begin(), tailA.end());
    out.push_back(with(forward));  // a pointer forward
    Bytes whole = Response(Whole(o, kService, "Broken", o.nPort));
    out.push_back(Bytes(whole.begin(), whole.begin() + static_cast<long>(whole.size() / 2)));  // cut in half
    Bytes counts = whole;
    // Byte 7 is the low half of the answer count in the header.
    counts[7] = 0xFF;  // more answers than the packet holds
    out.push_back(counts);
    Bytes longName = header;
    // Each label has the longest legal length, 63, so only the total breaks a rule: 5 * 64 + 1 =
    // 321, where a name may have 255 bytes.
    for (int i = 0; i < 5; ++i) {
        longName.push_back(63);
        longName.insert(longName.end(), 63, 'n');
    }
    longName.push_back(0);
    longName.insert(longName.end(), tailA.begin(), tailA.end());
    out.push_back(longName);  // a name of 321 bytes
    Bytes badTxt = Response({Txt(InstanceOf("Broken", kService))});
    badTxt[badTxt.size() - 5] = 200;  // a string past its record
    out.push_back(badTxt);
    // Well-formed but not ours: another class, another service, a PTR to
    // an instance of another service.
    std::vector<DnsRecord> chaos = Whole(o, kService, "Chaos", o.nPort);
    for (DnsRecord& r : chaos) r.nClass = 3;
    out.push_back(Response(chaos));
    out.push_back(Response(Whole(o, NameFromDotted("_ipp._tcp.local"), "Printer", 631)));
    out.push_back(Response({Ptr(kService, InstanceOf("Stray", NameFromDotted("_ipp._tcp.local")))}));
    Bytes big(kMaxMessage + 100, 0);
    // The front is a complete message and the rest zeros, so the length is the only thing wrong
    // with it.
    std::copy(whole.begin(), whole.end(), big.begin());
    out.push_back(big);  // larger than mDNS allows
    return out;
}

struct Sockets {
    int s4 = -1, s6 = -1;
};

// Opens one socket per family on the mDNS port and ties both to the chosen interface, for
// receiving as well as for sending. Returns false on the first failing socket, bind or join; main
// then ends the program.
bool Open(const Options& o, Sockets* p) {
    const int on = 1;
    p->s4 = socket(AF_INET, SOCK_DGRAM, 0);
    p->s6 = socket(AF_INET6, SOCK_DGRAM, 0);
    if (p->s4 < 0 || p->s6 < 0) return false;
    // Lets the responder share port 5353 with other mDNS programs that allow the same.
    setsockopt(p->s4, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    setsockopt(p->s6, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    // Keeps IPv4 traffic off the IPv6 socket, since main tells the family of a question by the
    // socket it came in on.
    setsockopt(p->s6, IPPROTO_IPV6, IPV6_V6ONLY, &on, sizeof on);
    sockaddr_in a4{};
    a4.sin_family = AF_INET;
    a4.sin_port = htons(5353);
    sockaddr_in6 a6{};
    a6.sin6_family = AF_INET6;
    a6.sin6_port = htons(5353);
    if (bind(p->s4, reinterpret_cast<sockaddr*>(&a4), sizeof a4) != 0) return perror("bind 4"), false;
    if (bind(p->s6, reinterpret_cast<sockaddr*>(&a6), sizeof a6) != 0) return perror("bind 6"), false;
    ip_mreqn m4{};
    inet_pton(AF_INET, "224.0.0.251", &m4.imr_multiaddr);
    m4.imr_ifindex = static_cast<int>(o.nIndex);
    if (setsockopt(p->s4, IPPROTO_IP, IP_ADD_MEMBERSHIP, &m4, sizeof m4) != 0) return perror("join 4"), false;
    setsockopt(p->s4, IPPROTO_IP, IP_MULTICAST_IF, &m4, sizeof m4);
    ipv6_mreq m6{};
    inet_pton(AF_INET6, "ff02::fb", &m6.ipv6mr_multiaddr);
    m6.ipv6mr_interface = o.nIndex;
    if (setsockopt(p->s6, IPPROTO_IPV6, IPV6_JOIN_GROUP, &m6, sizeof m6) != 0) return perror("join 6"), false;
    setsockopt(p->s6, IPPROTO_IPV6, IPV6_MULTICAST_IF, &o.nIndex, sizeof o.nIndex);
    // mDNS packets are sent with a hop limit of 255; the system's default for multicast is 1.
    const int ttl = 255;
    setsockopt(p->s4, IPPROTO_IP, IP_MULTICAST_TTL, &ttl, sizeof ttl);
    setsockopt(p->s6, IPPROTO_IPV6, IPV6_MULTICAST_HOPS, &ttl, sizeof ttl);
    return true;
}

// Where an answer goes: the group of the family asked on, or the asker
// itself when it asked from another port than 5353 (a one-shot query).
struct Reply {
    bool bIpv6 = false;
    sockaddr_storage to{};
    socklen_t nToLen = 0;
    uint16_t nId = 0;
};

// The destination for answers to everyone on the link. The id stays 0, as multicast answers carry
// none.
Reply GroupReply(const Options& o, bool bIpv6) {
    Reply r;
    r.bIpv6 = bIpv6;
    if (bIpv6) {
        auto* a = reinterpret_cast<sockaddr_in6*>(&r.to);
        a->sin6_family = AF_INET6;
        a->sin6_port = htons(5353);
        inet_pton(AF_INET6, "ff02::fb", &a->sin6_addr);
        // ff02::fb exists on every link, so the scope id has to say which interface is meant.
        a->sin6_scope_id = o.nIndex;
        r.nToLen = sizeof *a;
    } else {
        auto* a = reinterpret_cast<sockaddr_in*>(&r.to);
        a->sin_family = AF_INET;
        a->sin_port = htons(5353);
        inet_pton(AF_INET, "224.0.0.251", &a->sin_addr);
        r.nToLen = sizeof *a;
    }
    return r;
}

void Send(const Sockets& s, const Reply& r, const Bytes& b) {
    // Works on a copy because callers send the same packet to several destinations, and one
    // asker's id must not stay in it. An id of 0x1234 becomes the bytes 0x12, 0x34. The result of
    // sendto is not looked at: a failed send counts as a lost datagram.
    Bytes packet = b;
    if (r.nId && packet.size() >= 2) {
        packet[0] = static_cast<uint8_t>(r.nId >> 8);
        packet[1] = static_cast<uint8_t>(r.nId);
    }
    sendto(r.bIpv6 ? s.s6 : s.s4, packet.data(), packet.size(), 0, reinterpret_cast<const sockaddr*>(&r.to),
           r.nToLen);
}

// A packet held back until nAt, in NowMs time. It keeps its own destination, since other questions
// may have come in by the time it is sent.
struct Pending {
    long long nAt;
    Reply reply;
    Bytes packet;
};

}  // namespace

int main(int argc, char** argv) {
    Options o;
    // Options come in pairs: an unknown key is skipped with its value, and a last key without a
    // value is ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string k = argv[i], v = argv[i + 1];
        if (k == "--if") o.strIf = v;
        else if (k == "--addr4") inet_pton(AF_INET, v.c_str(), &o.addr4);
        else if (k == "--addr6") inet_pton(AF_INET6, v.c_str(), &o.addr6);
        else if (k == "--scenario") o.strScenario = v;
        else if (k == "--port") o.nPort = static_cast<uint16_t>(atoi(v.c_str()));
        else if (k == "--life-ms") o.nLifeMs = atoi(v.c_str());
    }
    o.nIndex = if_nametoindex(o.strIf.c_str());
    if (!o.nIndex || o.nLifeMs <= 0 || o.nLifeMs > 60000) {
        fprintf(stderr, "mdns_fault_responder: an interface and a life of at most 60 s are needed\n");
        return 2;
    }
    Sockets s;
    if (!Open(o, &s)) return 1;
    // Printed only after both groups are joined, so a question asked after this line is heard.
    // Without the flush it would sit in the buffer when stdout is a pipe.
    printf("ready\n");
    fflush(stdout);

    const long long nEnd = NowMs() + o.nLifeMs;
    std::vector<Pending> pending;
    bool bAnswered = false;
    // One byte more than the limit, so that an oversized datagram arrives longer than kMaxMessage
    // instead of being cut to a length that looks legal.
    uint8_t buf[kMaxMessage + 1];
    // Bounded by time and by a count of packets handled.
    for (int nSteps = 0; nSteps < 100000; ++nSteps) {
        const long long nNow = NowMs();
        if (nNow >= nEnd) break;
        // Sends what is due. The index stays put after an erase because the next entry moves into
        // its place.
        for (size_t i = 0; i < pending.size();) {
            if (pending[i].nAt <= nNow) {
                Send(s, pending[i].reply, pending[i].packet);
                pending.erase(pending.begin() + static_cast<long>(i));
            } else {
                ++i;
            }
        }
        // Sleep until the next held-back packet or the end of life, whichever is first. With 5000
        // ms left and a packet due in 400, poll waits 400.
        long long nWait = nEnd - nNow;
        for (const Pending& p : pending)
            if (p.nAt - nNow < nWait) nWait = p.nAt - nNow;
        pollfd fds[2] = {{s.s4, POLLIN, 0}, {s.s6, POLLIN, 0}};
        // A timeout and an interrupted poll both start another round, which sends what has become
        // due; the step count keeps a lasting error from spinning until the end of life.
        if (poll(fds, 2, static_cast<int>(nWait < 0 ? 0 : nWait)) <= 0) continue;
        for (int f = 0; f < 2; ++f) {
            if (!(fds[f].revents & POLLIN)) continue;
            sockaddr_storage from{};
            socklen_t nFromLen = sizeof from;
            const ssize_t n = recvfrom(fds[f].fd, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &nFromLen);
            if (n <= 0) continue;
            DnsMessage q;
            // Multicast is looped back to the sending host, so the responder also hears its own
            // answers; the IsResponse test keeps it from treating them as questions.
            if (ReadMessage(buf, static_cast<size_t>(n), &q) != DnsError::None || q.IsResponse()) continue;
            const bool bIpv6 = f == 1;
            Reply reply = GroupReply(o, bIpv6);
            const uint16_t nFromPort = ntohs(bIpv6 ? reinterpret_cast<sockaddr_in6*>(&from)->sin6_port
                                                   : reinterpret_cast<sockaddr_in*>(&from)->sin_port);
            // A one-shot asker listens only on its own port and matches the answer by id, so it
            // needs both its address and its id in the reply.
            if (nFromPort != 5353) {
                reply.to = from;
                reply.nToLen = nFromLen;
                reply.nId = q.nId;
            }
            bool bPtr = false;
            // Sent only in the "late" scenario; the others put all they have to say in the answer
            // to the PTR question.
            std::vector<DnsRecord> asked;  // answers to follow-up questions
            const DnsName inst = InstanceOf("Vela Test 1", kService);
            for (const DnsQuestion& qq : q.questions) {
                if (qq.nType == kTypePtr && SameName(qq.name, kService)) bPtr = true;
                if (qq.nType == kTypeSrv && SameName(qq.name, inst)) asked.push_back(Srv(inst, o.nPort));
                if (qq.nType == kTypeTxt && SameName(qq.name, inst)) asked.push_back(Txt(inst));
                if (qq.nType == kTypeA && SameName(qq.name, kHost)) asked.push_back(A(o));
                if (qq.nType == kTypeAaaa && SameName(qq.name, kHost)) asked.push_back(Aaaa(o));
            }
            const std::string& sc = o.strScenario;
            if (sc == "late") {
                // The pointer at once, everything else only when asked, and late.
                if (bPtr) Send(s, reply, Response({Ptr(kService, inst)}));
                // All follow-up answers of one question packet go out together 600 ms later. A
                // repeated question queues another packet.
                if (!asked.empty()) pending.push_back({NowMs() + 600, reply, Response(asked)});
                continue;
            }
            if (!bPtr) continue;
            const Bytes whole = Response(Whole(o, kService, "Vela Test 1", o.nPort));
            if (sc == "basic") {
                Send(s, reply, whole);
            } else if (sc == "ipv6only") {
                // Heard and answered over IPv6 only, with no IPv4 address.
                if (bIpv6) Send(s, reply, Response({Ptr(kService, inst), Srv(inst, o.nPort), Txt(inst), Aaaa(o)}));
            } else if (sc == "faults") {
                for (const Bytes& b : Malformed(o)) Send(s, reply, b);
                // 300 instances, "Flood 0" to "Flood 299", that have a pointer but no SRV, TXT or
                // address. The real device comes last, so a searcher finds it only if it got
                // through everything before.
                for (int k = 0; k < 300; ++k) Send(s, reply, Response({Ptr(kService, InstanceOf("Flood " + std::to_string(k), kService))}));
                Send(s, reply, whole);
            } else if (sc == "duplicates") {
                // The device over both protocols, twice, under its secure
                // service too, and once more under a second name (a rename
                // after a conflict) with the same uuid.
                for (int k = 0; k < 2; ++k)
                    for (bool b6 : {false, true}) {
                        // A reply with an id goes back to its asker each time; otherwise the
                        // rounds alternate between the IPv4 and the IPv6 group. Either way one
                        // question brings 2 * 2 * 3 = 12 packets.
                        const Reply r = reply.nId ? reply : GroupReply(o, b6);
                        Send(s, r, whole);
                        Send(s, r, Response(Whole(o, kServiceSecure, "Vela Test 1", 8443)));
                        Send(s, r, Response(Whole(o, kService, "Vela Test 1 (2)", o.nPort)));
                    }
            } else if (sc == "goodbye") {
                // Only the first question is answered, over whichever family it comes. The PTR
                // with TTL 0 follows 400 ms later, and later questions get silence, so the device
                // stays gone.
                if (!bAnswered) {
                    Send(s, reply, whole);
                    pending.push_back({NowMs() + 400, reply, Response({Ptr(kService, inst, 0)})});
                }
            }
            bAnswered = true;
        }
    }
    close(s.s4);
    close(s.s6);
    return 0;
}
