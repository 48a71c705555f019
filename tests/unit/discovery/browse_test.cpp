/*
 * Drives a Browse object with hand-built mDNS packets and checks the devices, URLs and queries it
 * gives back. Announce holds what one responder says about itself and turns it into records,
 * Response packs chosen records into a packet, and Feed hands the bytes to Browse together with a
 * sender address. Browse gathers state from packet to packet, so the order of the Feed calls
 * matters within a test. Queries that Browse builds are read back with ReadMessage and checked
 * question by question.
 */
#include "browse.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace discovery {
namespace {

using Bytes = std::vector<uint8_t>;

// Only the first four bytes carry the address; the rest of the array becomes zero. bIpv6 keeps its
// default, which AddressRecord relies on to choose an A record.
Address V4(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
    Address x;
    x.bytes = {a, b, c, d};
    return x;
}

Address V6(std::array<uint8_t, 16> bytes, uint32_t nScope = 0) {
    Address x;
    x.bIpv6 = true;
    x.bytes = bytes;
    x.nScope = nScope;
    return x;
}

// The expected texts below follow from these bytes: fe80::211:22ff:fe33:4455 for the first and
// 2001:db8::10 for the second.
const std::array<uint8_t, 16> kLinkLocal = {0xfe, 0x80, 0, 0, 0, 0, 0, 0, 0x02, 0x11, 0x22, 0xff, 0xfe, 0x33, 0x44, 0x55};
const std::array<uint8_t, 16> kGlobal6 = {0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x10};

// Builds the records of an announcement as a responder would send them.
struct Announce {
    std::string strInstance = "Vela 3000";
    std::string strService = "_uscan._tcp.local";
    std::string strHost = "vela.local";
    uint16_t nPort = 8080;
    std::vector<std::string> txt = {"txtvers=1", "ty=Norvane Vela 3000", "rs=eSCL", "uuid=4509a320-00a0-008f-00b6-002507510eca"};
    // Zero makes the PTR, SRV and TXT records a goodbye. Address records ignore this field and
    // keep 120, so a goodbye never withdraws the host's address.
    uint32_t nTtl = 4500;
    uint16_t nClass = kClassIn;

    // The instance goes in as one whole label instead of passing through NameFromDotted, so a dot
    // in its text would not split it into several labels.
    DnsName Instance() const {
        DnsName n = NameFromDotted(strService);
        n.insert(n.begin(), strInstance);
        return n;
    }
    DnsRecord PtrRecord() const {
        DnsRecord r;
        r.name = NameFromDotted(strService);
        r.nType = kTypePtr;
        r.nClass = nClass;
        r.nTtl = nTtl;
        r.target = Instance();
        return r;
    }
    DnsRecord SrvRecord() const {
        DnsRecord r;
        r.name = Instance();
        r.nType = kTypeSrv;
        r.nClass = nClass;
        r.nTtl = nTtl ? 120 : 0;
        r.nPort = nPort;
        r.target = NameFromDotted(strHost);
        r.section = DnsSection::Additional;
        return r;
    }
    DnsRecord TxtRecord() const {
        // Starting from the SRV record gives the TXT the same owner name, class, lifetime and
        // section, so both belong to the same instance and are withdrawn by the same zero nTtl.
        DnsRecord r = SrvRecord();
        r.nType = kTypeTxt;
        r.txt = txt;
        return r;
    }
    DnsRecord AddressRecord(const Address& a) const {
        DnsRecord r;
        r.name = NameFromDotted(strHost);
        r.nType = a.bIpv6 ? kTypeAaaa : kTypeA;
        r.nClass = nClass;
        r.nTtl = 120;
        r.addr = a.bytes;
        r.section = DnsSection::Additional;
        return r;
    }
};

// The response flag is what makes Browse accept the packet; the same records written with flags 0
// are a query and are turned away, as a later test shows.
Bytes Response(const std::vector<DnsRecord>& records) {
    DnsWriter w(0, kFlagResponse | kFlagAuthority);
    for (const DnsRecord& r : records) w.AddRecord(r);
    return w.Bytes();
}

// One whole announcement in one packet, as avahi sends it.
Bytes Whole(const Announce& a, const Address& addr) {
    return Response({a.PtrRecord(), a.SrvRecord(), a.TxtRecord(), a.AddressRecord(addr)});
}

// The sender matters beyond bookkeeping: its address stands in for the host while no address
// record has been heard. Tests that need to tell the two apart must give them different addresses.
bool Feed(Browse& b, const Bytes& packet, const Address& from = V4(10, 0, 0, 2)) {
    return b.Feed(packet.data(), packet.size(), from);
}

// The predicate gives the same answer for whatever URL it is asked about, so bPinned decides
// between the plain and the secure service of a device that has both.
std::vector<FoundDevice> Devices(const Browse& b, bool bPinned = false) {
    return b.Devices([bPinned](const std::string&) { return bPinned; });
}

TEST(Browse, OnePacketAnnouncementGivesItsDevice) {
    Browse b;
    Announce a;
    ASSERT_TRUE(Feed(b, Whole(a, V4(10, 0, 0, 2))));
    const auto devices = Devices(b);
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices[0].strName, "Vela 3000");
    EXPECT_EQ(devices[0].strModel, "Norvane Vela 3000");
    EXPECT_EQ(devices[0].strUrl, "http://10.0.0.2:8080/eSCL");
    EXPECT_EQ(devices[0].strUuid, "4509a320-00a0-008f-00b6-002507510eca");
    EXPECT_FALSE(devices[0].bSecure);
    EXPECT_TRUE(b.Complete());
    EXPECT_TRUE(b.FollowUpQuery().empty());
}

// Keys match without regard to case, and the first of two equal keys wins, so "TY=Model X" beats
// the later "ty=". The uuid loses its urn:uuid: prefix and braces and is lowercased, which lets
// differently written forms compare equal.
TEST(Browse, TxtKeysFillTheDevice) {
    Browse b;
    Announce a;
    a.txt = {"TY=Model X", "note=Floor 2", "pdl=image/jpeg,image/png", "cs=color,grayscale", "is=platen,adf",
             "duplex=T", "UUID=urn:uuid:{ABCDEF01-0000-0000-0000-000000000001}",
             "adminurl=http://10.0.0.2/admin", "ty=second ty is ignored"};
    Feed(b, Whole(a, V4(10, 0, 0, 2)));
    const auto d = Devices(b).at(0);
    EXPECT_EQ(d.strModel, "Model X");
    EXPECT_EQ(d.strNote, "Floor 2");
    EXPECT_EQ(d.strPdl, "image/jpeg,image/png");
    EXPECT_EQ(d.strCs, "color,grayscale");
    EXPECT_EQ(d.strIs, "platen,adf");
    EXPECT_EQ(d.strDuplex, "T");
    EXPECT_EQ(d.strUuid, "abcdef01-0000-0000-0000-000000000001");
    EXPECT_EQ(d.strAdminUrl, "http://10.0.0.2/admin");
    EXPECT_EQ(d.strUrl, "http://10.0.0.2:8080/eSCL");  // no rs: the default path
}

// Slashes around the path are trimmed, ".." segments are dropped, and characters that would change
// the URL's structure are percent-encoded. A missing rs gives eSCL, while an rs that is present
// but empty gives the root path. The last case passes its length of 6 because a plain literal
// would end at the zero byte.
TEST(Browse, ResourcePathBecomesTheUrlsPath) {
    struct Case {
        std::vector<std::string> txt;
        const char* pszUrl;
    };
    const std::vector<Case> cases = {
        {{}, "http://10.0.0.2:8080/eSCL"},
        {{"rs=eSCL"}, "http://10.0.0.2:8080/eSCL"},
        {{"rs=/eSCL/"}, "http://10.0.0.2:8080/eSCL"},
        {{"rs="}, "http://10.0.0.2:8080/"},
        {{"rs"}, "http://10.0.0.2:8080/"},
        {{"rs=scan/v2"}, "http://10.0.0.2:8080/scan/v2"},
        {{"rs=a b"}, "http://10.0.0.2:8080/a%20b"},
        {{"rs=../../etc/x"}, "http://10.0.0.2:8080/etc/x"},
        {{"rs=e?q#f"}, "http://10.0.0.2:8080/e%3Fq%23f"},
        {{std::string("rs=a\0b", 6)}, "http://10.0.0.2:8080/a%00b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszUrl);
        Browse b;
        Announce a;
        a.txt = c.txt;
        Feed(b, Whole(a, V4(10, 0, 0, 2)));
        ASSERT_EQ(Devices(b).size(), 1u);
        EXPECT_EQ(Devices(b)[0].strUrl, c.pszUrl);
    }
}

TEST(Browse, LateAnswersCompleteTheDeviceAndFollowUpsAskForWhatIsMissing) {
    Browse b;
    Announce a;
    Feed(b, Response({a.PtrRecord()}));
    EXPECT_TRUE(Devices(b).empty());
    EXPECT_FALSE(b.Complete());
    DnsMessage q;
    Bytes follow = b.FollowUpQuery();
    ASSERT_EQ(ReadMessage(follow.data(), follow.size(), &q), DnsError::None);
    ASSERT_EQ(q.questions.size(), 2u);
    EXPECT_EQ(q.questions[0].nType, kTypeSrv);
    EXPECT_EQ(q.questions[1].nType, kTypeTxt);

    // With the SRV known, its question drops out, but the host name it brought adds two new ones,
    // so the follow-up grows from two questions to three.
    Feed(b, Response({a.SrvRecord()}));
    follow = b.FollowUpQuery();
    ASSERT_EQ(ReadMessage(follow.data(), follow.size(), &q), DnsError::None);
    ASSERT_EQ(q.questions.size(), 3u);  // TXT, then the host's A and AAAA
    EXPECT_EQ(q.questions[1].nType, kTypeA);
    EXPECT_EQ(NameToText(q.questions[1].name), "vela.local");
    EXPECT_EQ(q.questions[2].nType, kTypeAaaa);

    Feed(b, Response({a.TxtRecord()}));
    // Until the address comes, the SRV's sender stands for the host.
    EXPECT_EQ(Devices(b).at(0).strUrl, "http://10.0.0.2:8080/eSCL");
    Feed(b, Response({a.AddressRecord(V4(192, 168, 7, 9))}));
    EXPECT_EQ(Devices(b).at(0).strUrl, "http://192.168.7.9:8080/eSCL");
    EXPECT_TRUE(b.Complete());
}

// An IPv4 sender wins whether it is heard before or after the IPv6 one. For a link-local sender
// the zone must be in the URL, and its percent sign is itself encoded: scope 3 appears as %253,
// that is %25 followed by 3.
TEST(Browse, WithoutAnAddressTheSendersIpv4AddressIsPreferred) {
    Browse b;
    Announce a;
    const Bytes srvTxt = Response({a.PtrRecord(), a.SrvRecord(), a.TxtRecord()});
    Feed(b, srvTxt, V4(10, 0, 0, 2));
    Feed(b, srvTxt, V6(kLinkLocal, 3));
    EXPECT_EQ(Devices(b).at(0).strUrl, "http://10.0.0.2:8080/eSCL");
    Browse six;
    Feed(six, srvTxt, V6(kLinkLocal, 3));
    EXPECT_EQ(Devices(six).at(0).strUrl, "http://[fe80::211:22ff:fe33:4455%253]:8080/eSCL");
    Feed(six, srvTxt, V4(10, 0, 0, 7));
    EXPECT_EQ(Devices(six).at(0).strUrl, "http://10.0.0.7:8080/eSCL");
}

TEST(Browse, RecordsInAnyOrderWithinAPacket) {
    Browse b;
    Announce a;
    Feed(b, Response({a.AddressRecord(V4(10, 1, 1, 1)), a.TxtRecord(), a.SrvRecord(), a.PtrRecord()}));
    ASSERT_EQ(Devices(b).size(), 1u);
    EXPECT_EQ(Devices(b)[0].strUrl, "http://10.1.1.1:8080/eSCL");
}

TEST(Browse, OneDeviceHowEverManyWaysItIsHeard) {
    Announce a;
    Announce secure = a;
    secure.strService = "_uscans._tcp.local";
    secure.nPort = 443;
    Announce renamed = a;  // same uuid under another name, e.g. after a name conflict
    renamed.strInstance = "Vela 3000 (2)";
    // Index 3 is the uuid entry in Announce's default txt list; reordering that list would make
    // this line overwrite another key. The uuid is the same one in capitals with a prefix, so it
    // has to fold into the first device.
    renamed.txt[3] = "uuid=URN:UUID:4509A320-00A0-008F-00B6-002507510ECA";
    Announce noUuid = a;
    noUuid.txt = {"ty=Other"};
    noUuid.strInstance = "Nameless";
    noUuid.strHost = "other.local";
    Announce noUuidSecure = noUuid;
    noUuidSecure.strService = "_uscans._tcp.local";
    // Without a uuid the two announcements still share a host and a name that differs only in
    // case, and they must end up as one device.
    noUuidSecure.strInstance = "NAMELESS";

    Browse b;
    Feed(b, Whole(a, V4(10, 0, 0, 2)));
    Feed(b, Whole(a, V4(10, 0, 0, 2)));                            // twice
    Feed(b, Whole(a, V6(kLinkLocal, 3)), V6(kLinkLocal, 3));       // over IPv6
    Feed(b, Whole(a, V4(172, 16, 0, 2)), V4(172, 16, 0, 2));       // a second interface
    Feed(b, Whole(secure, V4(10, 0, 0, 2)));                       // both protocols
    Feed(b, Whole(renamed, V4(10, 0, 0, 2)));
    Feed(b, Whole(noUuid, V4(10, 0, 0, 3)));
    Feed(b, Whole(noUuidSecure, V4(10, 0, 0, 3)));
    const auto devices = Devices(b);
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(devices[0].strName, "Vela 3000");
    EXPECT_EQ(devices[0].strUrl, "http://10.0.0.2:8080/eSCL");  // the first address heard, IPv4
    EXPECT_EQ(devices[1].strName, "Nameless");
    EXPECT_EQ(devices[1].strUrl, "http://10.0.0.3:8080/eSCL");
}

TEST(Browse, SecureAnnouncementIsTakenWhenPinnedOrAlone) {
    Announce plain;
    Announce secure = plain;
    secure.strService = "_uscans._tcp.local";
    secure.nPort = 443;
    Browse both;
    Feed(both, Whole(plain, V4(10, 0, 0, 2)));
    Feed(both, Whole(secure, V4(10, 0, 0, 2)));
    EXPECT_EQ(Devices(both, false).at(0).strUrl, "http://10.0.0.2:8080/eSCL");
    EXPECT_EQ(Devices(both, true).at(0).strUrl, "https://10.0.0.2:443/eSCL");
    EXPECT_TRUE(Devices(both, true).at(0).bSecure);
    std::string asked;
    // The comma expression stores the URL and then returns false, so the call records what was
    // asked without pinning anything.
    both.Devices([&](const std::string& url) { return asked = url, false; });
    EXPECT_EQ(asked, "https://10.0.0.2:443/eSCL");  // the predicate sees the secure URL only

    Browse alone;
    Feed(alone, Whole(secure, V4(10, 0, 0, 2)));
    EXPECT_EQ(Devices(alone, false).at(0).strUrl, "https://10.0.0.2:443/eSCL");
}

// The addresses are listed from least to most preferred, so simply taking the first one heard
// would fail. An AAAA record carries no zone; the 4 in %254 comes from the scope of the packet's
// sender.
TEST(Browse, AddressesPreferIpv4ThenRoutableThenLinkLocalWithItsZone) {
    struct Case {
        std::vector<Address> addresses;
        const char* pszUrl;
    };
    const std::vector<Case> cases = {
        {{V6(kLinkLocal), V6(kGlobal6), V4(10, 9, 8, 7)}, "http://10.9.8.7:8080/eSCL"},
        {{V6(kLinkLocal), V6(kGlobal6)}, "http://[2001:db8::10]:8080/eSCL"},
        {{V6(kLinkLocal)}, "http://[fe80::211:22ff:fe33:4455%254]:8080/eSCL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszUrl);
        Browse b;
        Announce a;
        std::vector<DnsRecord> records = {a.PtrRecord(), a.SrvRecord(), a.TxtRecord()};
        for (const Address& x : c.addresses) records.push_back(a.AddressRecord(x));
        Feed(b, Response(records), V6(kLinkLocal, 4));
        EXPECT_EQ(Devices(b).at(0).strUrl, c.pszUrl);
    }
}

TEST(Browse, WhatIsNotAnEsclAnnouncementIsIgnored) {
    Announce chaos;
    chaos.nClass = 3;
    Announce ipp;
    ipp.strService = "_ipp._tcp.local";
    Announce subtype;  // a PTR whose target is not a child of the service
    DnsRecord wrongTarget = subtype.PtrRecord();
    wrongTarget.target = NameFromDotted("Vela._ipp._tcp.local");
    DnsRecord deepTarget = subtype.PtrRecord();
    // Two labels stand in front of the service here, where an instance name has exactly one.
    deepTarget.target = NameFromDotted("a.b._uscan._tcp.local");

    Browse b;
    Feed(b, Whole(chaos, V4(10, 0, 0, 2)));
    Feed(b, Whole(ipp, V4(10, 0, 0, 2)));
    Feed(b, Response({wrongTarget, deepTarget}));
    EXPECT_EQ(b.InstanceCount(), 0u);

    // A query carrying the same records, and a response with an error code.
    Announce a;
    DnsWriter query(0, 0);
    query.AddRecord(a.PtrRecord());
    EXPECT_FALSE(Feed(b, query.Bytes()));
    Bytes refused = Whole(a, V4(10, 0, 0, 2));
    // Byte 3 is the low half of the header's flags, and its low four bits hold the response code.
    refused[3] |= 0x05;  // REFUSED
    EXPECT_FALSE(Feed(b, refused));
    Bytes broken = Whole(a, V4(10, 0, 0, 2));
    // Losing one byte damages only the last record, yet the whole packet must be refused: the
    // count below stays 0 although the PTR in front was intact.
    broken.pop_back();
    EXPECT_FALSE(Feed(b, broken));
    EXPECT_EQ(b.InstanceCount(), 0u);
    EXPECT_TRUE(Devices(b).empty());
}

TEST(Browse, GoodbyeWithdrawsTheInstance) {
    Browse b;
    Announce a;
    Feed(b, Whole(a, V4(10, 0, 0, 2)));
    ASSERT_EQ(Devices(b).size(), 1u);
    Announce bye = a;
    bye.nTtl = 0;
    Feed(b, Response({bye.PtrRecord()}));
    EXPECT_TRUE(Devices(b).empty());
    Feed(b, Whole(a, V4(10, 0, 0, 2)));  // back again
    EXPECT_EQ(Devices(b).size(), 1u);
    // The PTR is still in force here, so this checks that a known instance without an SRV is not
    // listed.
    Feed(b, Response({bye.SrvRecord()}));  // its SRV withdrawn: no port to reach it
    EXPECT_TRUE(Devices(b).empty());
}

TEST(Browse, FloodsAreBounded) {
    Browse b;
    for (int i = 0; i < 200; ++i) {
        Announce a;
        a.strInstance = "Flood " + std::to_string(i);
        a.strHost = "host" + std::to_string(i) + ".local";
        // A separate uuid for each instance keeps them from being merged into one device, which
        // would hide whether the limit works.
        a.txt = {"uuid=" + std::to_string(i)};
        std::vector<DnsRecord> records = {a.PtrRecord(), a.SrvRecord(), a.TxtRecord()};
        // Both casts stay within a byte: i ends at 199 and k + 1 at 20. Twenty addresses per host
        // also put pressure on the storage for hosts and addresses.
        for (int k = 0; k < 20; ++k) records.push_back(a.AddressRecord(V4(10, 0, static_cast<uint8_t>(i), static_cast<uint8_t>(k + 1))));
        Feed(b, Response(records));
    }
    EXPECT_EQ(b.InstanceCount(), Browse::kMaxInstances);
    const auto devices = Devices(b);
    ASSERT_EQ(devices.size(), Browse::kMaxInstances);
    EXPECT_EQ(devices.front().strName, "Flood 0");  // the first heard are kept
    EXPECT_EQ(devices.back().strName, "Flood " + std::to_string(Browse::kMaxInstances - 1));

    // Withdrawn instances make room for new ones, and for their hosts.
    for (int i = 0; i < 10; ++i) {
        Announce bye;
        bye.strInstance = "Flood " + std::to_string(i);
        bye.nTtl = 0;
        Feed(b, Response({bye.PtrRecord()}));
    }
    Announce late;
    late.strInstance = "Late";
    late.strHost = "late.local";
    Feed(b, Whole(late, V4(10, 200, 0, 1)));
    EXPECT_EQ(Devices(b).back().strUrl, "http://10.200.0.1:8080/eSCL");

    // A query built now stays within one packet however many are known.
    EXPECT_LE(b.Query().size(), 1400u);
    EXPECT_TRUE(Browse().FollowUpQuery().empty());
}

// Unlike the complete instances of the previous test, these have only a PTR and so give no device.
// The table is full of them, and a device that answers whole must still get in, or anyone sending
// bare pointers could hide real scanners.
TEST(Browse, BarePointerFloodLeavesRoomForADeviceThatAnswersWhole) {
    Browse b;
    for (int i = 0; i < 300; ++i) {
        Announce flood;
        flood.strInstance = "Flood " + std::to_string(i);
        Feed(b, Response({flood.PtrRecord()}));
    }
    EXPECT_EQ(b.InstanceCount(), Browse::kMaxInstances);
    Announce a;
    Feed(b, Whole(a, V4(10, 0, 0, 2)));
    const auto devices = Devices(b);
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices[0].strName, "Vela 3000");
    EXPECT_LE(b.FollowUpQuery().size(), 1400u);
}

TEST(Browse, NamesFromTheNetworkAreCleanText) {
    struct Case {
        std::string strInstance, strTy;
        const char* pszName;
    };
    // Control characters turn into spaces or vanish at the end, and each byte that is not valid
    // UTF-8 becomes one question mark: the two-byte overlong form gives two, the three-byte
    // surrogate three. A name with nothing left falls back to the model.
    const std::vector<Case> cases = {
        {"Büro\tScanner\r\n", "", "Büro Scanner"},
        {"Bad \xC3(", "", "Bad ?("},
        {"Overlong \xC0\xAF", "", "Overlong ??"},
        {"Surrogate \xED\xA0\x80", "", "Surrogate ???"},
        {"   ", "Model Only", "Model Only"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        Browse b;
        Announce a;
        a.strInstance = c.strInstance;
        a.txt = {"ty=" + c.strTy};
        Feed(b, Whole(a, V4(10, 0, 0, 2)));
        EXPECT_EQ(Devices(b).at(0).strName, c.pszName);
    }
    // An empty instance label names no instance.
    Browse b;
    Announce empty;
    empty.strInstance = "";
    Feed(b, Whole(empty, V4(10, 0, 0, 2)));
    EXPECT_EQ(b.InstanceCount(), 0u);
}

TEST(Browse, QueryAsksForBothServicesWithKnownAnswers) {
    Browse b;
    DnsMessage q;
    Bytes first = b.Query();
    ASSERT_EQ(ReadMessage(first.data(), first.size(), &q), DnsError::None);
    ASSERT_EQ(q.questions.size(), 2u);
    EXPECT_EQ(NameToText(q.questions[0].name), kServiceUscan);
    EXPECT_EQ(NameToText(q.questions[1].name), kServiceUscans);
    EXPECT_EQ(q.questions[0].nType, kTypePtr);
    EXPECT_TRUE(q.records.empty());

    Announce a;
    Feed(b, Whole(a, V4(10, 0, 0, 2)));
    Bytes again = b.Query();
    ASSERT_EQ(ReadMessage(again.data(), again.size(), &q), DnsError::None);
    // The second query repeats the PTR already heard as a known answer, which in mDNS lets a
    // responder that has nothing new stay silent.
    ASSERT_EQ(q.records.size(), 1u);
    EXPECT_EQ(NameToText(q.records[0].target), "Vela 3000._uscan._tcp.local");
}

// The longest run of zero groups becomes "::". In 2001:0:1:0:0:1:0:1 that is the pair in the
// middle, while the single zeros stay; a lone zero group, as in 2001:1:0:1:1:1:1:1, is not
// shortened.
TEST(Browse, AddressText) {
    const std::vector<std::pair<Address, const char*>> cases = {
        {V4(0, 0, 0, 0), "0.0.0.0"},
        {V4(255, 255, 255, 255), "255.255.255.255"},
        {V6(kLinkLocal), "fe80::211:22ff:fe33:4455"},
        {V6(kGlobal6), "2001:db8::10"},
        {V6({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}), "::1"},
        {V6({0x20, 0x01, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1}), "2001:0:1::1:0:1"},
        {V6({0x20, 0x01, 0, 1, 0, 0, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1}), "2001:1:0:1:1:1:1:1"},
        {V6({0x20, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), "2001::"},
    };
    for (const auto& [a, text] : cases) EXPECT_EQ(AddressText(a), text);
}

}  // namespace
}  // namespace discovery
