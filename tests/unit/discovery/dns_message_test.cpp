/*
 * Checks the DNS message writer and reader against each other, and the reader alone against
 * packets built byte by byte. The round-trip tests fill a DnsWriter, pass its bytes to ReadMessage
 * through Read and compare the fields that come back. The malformed and limit tests join a name
 * and RecordTail into the body of Packet. Their pointer values rest on that layout, with the body
 * at offset 12 right after the header, so a change in a helper's length would shift the targets.
 */
#include "dns_message.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace discovery {
namespace {

using Bytes = std::vector<uint8_t>;

// An empty target is for callers that fill in the labels themselves or turn the record into
// another type.
DnsRecord Ptr(const std::string& owner, const std::string& target, uint32_t nTtl = 4500) {
    DnsRecord r;
    r.name = NameFromDotted(owner);
    r.nType = kTypePtr;
    r.nTtl = nTtl;
    r.target = NameFromDotted(target);
    return r;
}

// A header with the given counts, then the body bytes as they are.
Bytes Packet(uint16_t nQd, uint16_t nAn, const Bytes& body, uint16_t nFlags = 0x8400) {
    // The question count is written as one byte below a zero, so nQd must stay under 256. The last
    // four bytes leave the authority and additional counts at 0.
    Bytes b = {0, 0, static_cast<uint8_t>(nFlags >> 8), static_cast<uint8_t>(nFlags), 0,
               static_cast<uint8_t>(nQd), static_cast<uint8_t>(nAn >> 8), static_cast<uint8_t>(nAn), 0, 0, 0, 0};
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

// type, class IN, TTL 120, rdlength, rdata.
Bytes RecordTail(uint16_t nType, const Bytes& rdata) {
    // With the three-byte name "a" at offset 12, these ten fixed bytes start at 15 and the rdata
    // at 25, the offset that the self-pointing PTR case and PointerChain depend on.
    Bytes b = {static_cast<uint8_t>(nType >> 8), static_cast<uint8_t>(nType), 0, 1, 0, 0, 0, 120,
               static_cast<uint8_t>(rdata.size() >> 8), static_cast<uint8_t>(rdata.size())};
    b.insert(b.end(), rdata.begin(), rdata.end());
    return b;
}

Bytes Cat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

DnsError Read(const Bytes& b, DnsMessage* pMsg = nullptr) {
    DnsMessage msg;
    return ReadMessage(b.data(), b.size(), pMsg ? pMsg : &msg);
}

TEST(DnsMessage, WrittenResponseReadsBackWithEveryRecordKind) {
    DnsWriter w(0, kFlagResponse | kFlagAuthority);
    DnsRecord ptr = Ptr("_uscan._tcp.local", "");
    ptr.target = {"Vela 3000 (Büro.2)", "_uscan", "_tcp", "local"};  // a dot inside the label
    w.AddRecord(ptr);
    DnsRecord srv;
    srv.name = ptr.target;
    srv.nType = kTypeSrv;
    srv.bCacheFlush = true;
    srv.nTtl = 120;
    srv.section = DnsSection::Additional;
    srv.nPriority = 1;
    srv.nWeight = 2;
    srv.nPort = 8080;
    srv.target = NameFromDotted("vela.local");
    w.AddRecord(srv);
    DnsRecord txt = srv;
    txt.nType = kTypeTxt;
    txt.txt = {"txtvers=1", "rs=eSCL", "ty=Vela 3000", ""};
    w.AddRecord(txt);
    DnsRecord a;
    a.name = NameFromDotted("vela.local");
    a.nType = kTypeA;
    a.section = DnsSection::Additional;
    a.addr = {10, 0, 0, 2};
    w.AddRecord(a);
    DnsRecord aaaa = a;
    aaaa.nType = kTypeAaaa;
    aaaa.addr = {0xfe, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    w.AddRecord(aaaa);

    DnsMessage msg;
    ASSERT_EQ(Read(w.Bytes(), &msg), DnsError::None);
    EXPECT_TRUE(msg.IsResponse());
    ASSERT_EQ(msg.records.size(), 5u);
    EXPECT_EQ(msg.records[0].section, DnsSection::Answer);
    // A dot inside a label comes out with a backslash before it, and bytes outside ASCII as a
    // backslash and three decimal digits: ü is 0xC3 0xBC in UTF-8, hence 195 and 188.
    EXPECT_EQ(NameToText(msg.records[0].target), "Vela 3000 (B\\195\\188ro\\.2)._uscan._tcp.local");
    EXPECT_TRUE(SameName(msg.records[1].name, srv.name));
    EXPECT_TRUE(msg.records[1].bCacheFlush);
    EXPECT_EQ(msg.records[1].nClass, kClassIn);
    EXPECT_EQ(msg.records[1].section, DnsSection::Additional);
    EXPECT_EQ(msg.records[1].nPort, 8080);
    EXPECT_EQ(msg.records[1].nPriority, 1);
    EXPECT_EQ(msg.records[1].nWeight, 2);
    EXPECT_TRUE(SameName(msg.records[1].target, NameFromDotted("VELA.local")));
    EXPECT_EQ(msg.records[2].txt, txt.txt);
    EXPECT_EQ(msg.records[3].addr[3], 2);
    EXPECT_EQ(msg.records[4].addr, aaaa.addr);

    // The same message without compression is larger: the names were shared.
    DnsWriter plain(0, kFlagResponse);
    plain.SetCompression(false);
    for (const DnsRecord& r : msg.records) plain.AddRecord(r);
    // The instance name takes 39 bytes written out and a pointer takes 2, so the owners of SRV and
    // TXT alone can save 37 bytes each, 74 together.
    EXPECT_GT(plain.Bytes().size(), w.Bytes().size() + 60);
    DnsMessage again;
    ASSERT_EQ(Read(plain.Bytes(), &again), DnsError::None);
    EXPECT_EQ(again.records.size(), 5u);
}

TEST(DnsMessage, QuestionAndRecordClassLoseTheirTopBitToTheFlags) {
    DnsWriter w(0x1234, 0);
    // In mDNS the top bit of a question's class asks for a unicast reply. The reader has to split
    // that bit off again, or nClass would read 0x8001 instead of kClassIn.
    w.AddQuestion(DnsQuestion{NameFromDotted("_uscans._tcp.local"), kTypePtr, kClassIn, true});
    DnsMessage msg;
    ASSERT_EQ(Read(w.Bytes(), &msg), DnsError::None);
    EXPECT_EQ(msg.nId, 0x1234);
    EXPECT_FALSE(msg.IsResponse());
    ASSERT_EQ(msg.questions.size(), 1u);
    EXPECT_TRUE(msg.questions[0].bUnicastResponse);
    EXPECT_EQ(msg.questions[0].nClass, kClassIn);
}

// Name "a" at offset 12, then records whose names are given as bytes.
struct MalformedCase {
    const char* pszWhat;
    Bytes packet;
    DnsError expected;
};

Bytes NameOfLength(size_t nWire) {
    // Labels of 63 and a last one so the wire form is nWire bytes with its root.
    Bytes b;
    // The root byte is set aside first. For 255 this starts at 254 and the loop writes labels of
    // 63, 63, 63 and 61, so 64 + 64 + 64 + 62 + 1 = 255; for 256 the last label has 62.
    size_t nLeft = nWire - 1;
    while (nLeft > 0) {
        const size_t n = nLeft - 1 > 63 ? 63 : nLeft - 1;
        b.push_back(static_cast<uint8_t>(n));
        b.insert(b.end(), n, 'x');
        nLeft -= n + 1;
    }
    b.push_back(0);
    return b;
}

TEST(DnsMessage, MalformedPacketsAreRefusedWithTheirFault) {
    const Bytes a = {1, 'a', 0};
    // Offsets count from the start of the message, so the owner sits at 12. {0xC0, 14} points
    // ahead to the zero byte right behind it, {0xFF, 0xFF} asks for offset 16383, and a PTR target
    // of {0xC0, 25} names its own first byte, 12 + 3 + 10. The last case has a 12-byte header and
    // kMaxMessage - 11 bytes of body, one byte over the limit.
    const std::vector<MalformedCase> cases = {
        {"shorter than a header", Bytes(11, 0), DnsError::Truncated},
        {"more records than bytes", Packet(0, 3, Cat(a, RecordTail(kTypeA, {1, 2, 3, 4}))), DnsError::Truncated},
        {"label past the end", Packet(0, 1, Cat({5, 'a', 'b'}, Bytes(11, 0))), DnsError::Truncated},
        {"record header cut", Packet(0, 1, Cat(a, {0, 1, 0, 1, 0, 0, 0, 0, 0, 9, 9})), DnsError::Truncated},
        {"rdata past the end", Packet(0, 1, Cat(a, {0, 1, 0, 1, 0, 0, 0, 0, 0, 9, 1, 2, 3, 4})),
         DnsError::Truncated},
        {"pointer to itself", Packet(0, 1, Cat({0xC0, 12}, RecordTail(kTypeA, {1, 2, 3, 4}))),
         DnsError::BadPointer},
        {"pointer forward", Packet(0, 1, Cat({0xC0, 14, 0}, RecordTail(kTypeA, {1, 2, 3, 4}))),
         DnsError::BadPointer},
        // "a" then a pointer back to "a": reading it again meets the same pointer.
        {"pointer into its own run", Packet(0, 1, Cat({1, 'a', 0xC0, 12}, RecordTail(kTypeA, {1, 2, 3, 4}))),
         DnsError::BadPointer},
        {"pointer past the message", Packet(0, 1, Cat({0xFF, 0xFF}, RecordTail(kTypeA, {1, 2, 3, 4}))),
         DnsError::BadPointer},
        {"label type 01", Packet(0, 1, Cat({0x41, 'a', 0}, RecordTail(kTypeA, {1, 2, 3, 4}))),
         DnsError::BadLabel},
        {"label type 10", Packet(0, 1, Cat({0x81, 'a', 0}, RecordTail(kTypeA, {1, 2, 3, 4}))),
         DnsError::BadLabel},
        {"name of 256 bytes", Packet(0, 1, Cat(NameOfLength(256), RecordTail(kTypeA, {1, 2, 3, 4}))),
         DnsError::NameTooLong},
        {"A of 5 bytes", Packet(0, 1, Cat(a, RecordTail(kTypeA, {1, 2, 3, 4, 5}))), DnsError::BadRdata},
        {"A of 3 bytes", Packet(0, 1, Cat(a, RecordTail(kTypeA, {1, 2, 3}))), DnsError::BadRdata},
        {"AAAA of 4 bytes", Packet(0, 1, Cat(a, RecordTail(kTypeAaaa, {1, 2, 3, 4}))), DnsError::BadRdata},
        {"TXT string past its record", Packet(0, 1, Cat(a, RecordTail(kTypeTxt, {4, 'r', 's', '='}))),
         DnsError::BadRdata},
        {"SRV without a target", Packet(0, 1, Cat(a, RecordTail(kTypeSrv, {0, 0, 0, 0, 0, 80}))),
         DnsError::BadRdata},
        {"SRV target past its record", Packet(0, 1, Cat(a, RecordTail(kTypeSrv, {0, 0, 0, 0, 0, 80, 3, 'a'}))),
         DnsError::BadRdata},
        {"PTR with a byte after its target", Packet(0, 1, Cat(a, RecordTail(kTypePtr, {0xC0, 12, 7}))),
         DnsError::BadRdata},
        {"PTR target pointing into its own record", Packet(0, 1, Cat(a, RecordTail(kTypePtr, {0xC0, 25}))),
         DnsError::BadPointer},
        {"question cut", Packet(1, 0, Cat(a, {0, 12, 0})), DnsError::Truncated},
        {"larger than mDNS allows", Packet(0, 0, Bytes(kMaxMessage - 11, 0)), DnsError::TooLarge},
    };
    for (const MalformedCase& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        EXPECT_EQ(Read(c.packet), c.expected) << ErrorText(Read(c.packet));
    }
}

TEST(DnsMessage, LimitsHoldUpToTheirLastValue) {
    // A name of exactly 255 bytes passes; 256 is refused above.
    DnsMessage msg;
    ASSERT_EQ(Read(Packet(0, 1, Cat(NameOfLength(255), RecordTail(kTypeA, {1, 2, 3, 4}))), &msg), DnsError::None);
    EXPECT_EQ(msg.records.size(), 1u);
    // A message of 9000 bytes passes (the rest is padding after the header).
    EXPECT_EQ(Read(Packet(0, 0, Bytes(kMaxMessage - 12, 0))), DnsError::None);
}

// Pointers laid out as TXT strings of two bytes (so the TXT record itself is
// valid), the last record's name starting at the last pointer: nJumps jumps
// back one step each before the label "a".
Bytes PointerChain(size_t nJumps) {
    Bytes body = {1, 'a', 0};  // the owner of the TXT, offset 12
    body = Cat(body, {0, kTypeTxt, 0, 1, 0, 0, 0, 120});
    const size_t nRdataLen = 3 * (nJumps - 1);
    body.push_back(static_cast<uint8_t>(nRdataLen >> 8));
    body.push_back(static_cast<uint8_t>(nRdataLen));
    size_t nPrev = 12;
    // Each turn adds a two-byte string that holds a pointer to the previous one, the first to
    // offset 12. With nJumps 3 the pointers sit at 26 (to 12) and 29 (to 26), and the final name
    // at 31 points to 29, which makes three jumps. That last jump lies outside the TXT, so the
    // loop runs nJumps - 1 times and nJumps must be at least 1.
    for (size_t i = 0; i + 1 < nJumps; ++i) {
        const size_t nHere = 12 + body.size() + 1;  // after the string's length byte
        body.push_back(2);
        body.push_back(static_cast<uint8_t>(0xC0 | nPrev >> 8));
        body.push_back(static_cast<uint8_t>(nPrev));
        nPrev = nHere;
    }
    body.push_back(static_cast<uint8_t>(0xC0 | nPrev >> 8));
    body.push_back(static_cast<uint8_t>(nPrev));
    body = Cat(body, RecordTail(kTypeA, {1, 2, 3, 4}));
    return Packet(0, 2, body);
}

TEST(DnsMessage, PointerChainsEndAtTheirStepBound) {
    DnsMessage msg;
    ASSERT_EQ(Read(PointerChain(kMaxPointerSteps), &msg), DnsError::None);
    ASSERT_EQ(msg.records.size(), 2u);
    EXPECT_EQ(NameToText(msg.records[1].name), "a");
    // The pointers in the longer chain all go backwards to a valid place, so only their number is
    // wrong.
    EXPECT_EQ(Read(PointerChain(kMaxPointerSteps + 1)), DnsError::BadPointer);
}

TEST(DnsMessage, EveryCutOfAValidPacketIsRefused) {
    DnsWriter w(0, kFlagResponse);
    w.AddRecord(Ptr("_uscan._tcp.local", "X._uscan._tcp.local"));
    DnsRecord txt = Ptr("X._uscan._tcp.local", "");
    txt.nType = kTypeTxt;
    txt.txt = {"rs=eSCL", "ty=T"};
    w.AddRecord(txt);
    const Bytes& full = w.Bytes();
    // The header promises both records and the last one ends at the last byte, so each shorter
    // prefix, from 0 bytes on, lacks something.
    for (size_t n = 0; n < full.size(); ++n) {
        DnsMessage msg;
        EXPECT_NE(ReadMessage(full.data(), n, &msg), DnsError::None) << n;
    }
}

TEST(DnsMessage, CountsAreCappedNotRefused) {
    DnsWriter w(0, kFlagResponse);
    DnsRecord txt = Ptr("X._uscan._tcp.local", "");
    txt.nType = kTypeTxt;
    for (int i = 0; i < 100; ++i) txt.txt.push_back("k" + std::to_string(i));
    w.AddRecord(txt);
    // One TXT and kMaxRecordsKept + 44 PTR records go in, 45 more than are kept. The TXT is
    // written first because it must survive the cap for its strings to be looked at.
    for (size_t i = 0; i < kMaxRecordsKept + 44; ++i) w.AddRecord(Ptr("_uscan._tcp.local", "X._uscan._tcp.local"));
    DnsMessage msg;
    ASSERT_EQ(Read(w.Bytes(), &msg), DnsError::None);
    EXPECT_EQ(msg.records.size(), kMaxRecordsKept);
    EXPECT_EQ(msg.records[0].txt.size(), kMaxTxtStrings);
    EXPECT_EQ(msg.records[0].txt.back(), "k" + std::to_string(kMaxTxtStrings - 1));
}

TEST(DnsMessage, RecordsOfOtherTypesAndClassesAreReadOver) {
    const Bytes a = {1, 'a', 0};
    Bytes hinfo = Cat(a, RecordTail(13, {3, 'x', 'y', 'z', 0}));
    Bytes chaos = Cat(a, RecordTail(kTypeA, {9, 9, 9, 9}));
    // Three bytes of name and two of type put the class at index 5 and 6; index 6 is its low byte.
    chaos[3 + 3] = 3;  // class CH
    DnsMessage msg;
    // The A record at the end can be read right only if the reader steps over the other two by
    // their rdata length.
    ASSERT_EQ(Read(Packet(0, 3, Cat(Cat(hinfo, chaos), Cat(a, RecordTail(kTypeA, {1, 2, 3, 4})))), &msg),
              DnsError::None);
    ASSERT_EQ(msg.records.size(), 3u);
    EXPECT_EQ(msg.records[0].nType, 13);
    EXPECT_EQ(msg.records[1].nClass, 3);
    EXPECT_EQ(msg.records[2].addr[0], 1);
}

TEST(DnsMessage, WriterCutsNamesTheReaderWouldRefuse) {
    DnsRecord r = Ptr("_uscan._tcp.local", "");
    // The first label is cut from 100 to 63 bytes. Three labels with their length bytes make 192,
    // and a fourth would make 256 before the root. "local" would still fit, yet it is not written
    // either: the name ends at the first label that does not fit.
    r.target = {std::string(100, 'x'), std::string(63, 'y'), std::string(63, 'z'), std::string(63, 'w'), "local"};
    DnsWriter w(0, kFlagResponse);
    w.AddRecord(r);
    DnsMessage msg;
    ASSERT_EQ(Read(w.Bytes(), &msg), DnsError::None);
    ASSERT_EQ(msg.records.size(), 1u);
    EXPECT_EQ(msg.records[0].target[0].size(), kMaxLabel);
    EXPECT_EQ(msg.records[0].target.size(), 3u);  // a fourth label of 63 would pass 255 bytes
}

TEST(DnsMessage, NamesCompareWithoutAsciiCase) {
    EXPECT_TRUE(SameName(NameFromDotted("_USCAN._tcp.LOCAL"), NameFromDotted("_uscan._tcp.local")));
    EXPECT_FALSE(SameName(NameFromDotted("_uscan._tcp"), NameFromDotted("_uscan._tcp.local")));
    // The two letters differ only in bit 0x20 of the second byte, 0x9C against 0xBC, just as ASCII
    // cases do, so folding that bit in any byte would wrongly match them.
    EXPECT_FALSE(SameLabel("\xC3\x9C", "\xC3\xBC"));  // only ASCII folds
    EXPECT_TRUE(NameEndsWith(NameFromDotted("a._uscan._tcp.local"), NameFromDotted("_tcp.local")));
}

}  // namespace
}  // namespace discovery
