// The DNS wire format as multicast DNS uses it: a reader that sees only a
// buffer from the network and a writer that builds queries (and, for the
// test responder, answers). No <windows.h>: tested and fuzzed natively.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace discovery {

// A domain name as its labels, without the root. A label is raw bytes: a
// service instance's label may hold dots, spaces and UTF-8.
using DnsName = std::vector<std::string>;

// Labels compare without regard to ASCII case, as DNS names do.
bool SameLabel(const std::string& a, const std::string& b);
bool SameName(const DnsName& a, const DnsName& b);
// True when name ends with the labels of suffix (or equals it).
bool NameEndsWith(const DnsName& name, const DnsName& suffix);
// "_uscan._tcp.local" -> its labels; no escapes (only for names we write).
DnsName NameFromDotted(const std::string& strDotted);
// For traces and tests: labels joined by dots, dots and backslashes inside a
// label escaped, bytes outside printable ASCII as \DDD.
std::string NameToText(const DnsName& name);

enum : uint16_t {
    kTypeA = 1,
    kTypePtr = 12,
    kTypeTxt = 16,
    kTypeAaaa = 28,
    kTypeSrv = 33,
    kTypeAny = 255,
};
constexpr uint16_t kClassIn = 1;
constexpr uint16_t kFlagResponse = 0x8000;   // QR
constexpr uint16_t kFlagAuthority = 0x0400;  // AA

// Wire limits (RFC 1035) and our caps on what one packet may make us keep.
constexpr size_t kMaxNameWire = 255;  // length bytes and the root included
constexpr size_t kMaxLabel = 63;
constexpr size_t kMaxPointerSteps = 64;
constexpr size_t kMaxQuestionsKept = 32;
constexpr size_t kMaxRecordsKept = 256;
constexpr size_t kMaxTxtStrings = 64;
constexpr size_t kMaxMessage = 9000;  // the largest packet mDNS allows

struct DnsQuestion {
    DnsName name;
    uint16_t nType = 0;
    uint16_t nClass = kClassIn;  // without the unicast-response bit
    bool bUnicastResponse = false;
};

enum class DnsSection : uint8_t { Answer, Authority, Additional };

struct DnsRecord {
    DnsName name;
    uint16_t nType = 0;
    uint16_t nClass = kClassIn;  // without the cache-flush bit
    bool bCacheFlush = false;
    uint32_t nTtl = 0;
    DnsSection section = DnsSection::Answer;
    // Read for the types we use; other types keep only the fields above.
    DnsName target;  // PTR, SRV
    uint16_t nPriority = 0, nWeight = 0, nPort = 0;  // SRV
    std::vector<std::string> txt;                    // TXT: each character-string
    std::array<uint8_t, 16> addr{};                  // A: the first 4 bytes; AAAA
};

struct DnsMessage {
    uint16_t nId = 0;
    uint16_t nFlags = 0;
    std::vector<DnsQuestion> questions;
    std::vector<DnsRecord> records;  // answers, then authority, then additional
    bool IsResponse() const { return (nFlags & kFlagResponse) != 0; }
};

enum class DnsError {
    None,
    TooLarge,      // more than kMaxMessage bytes
    Truncated,     // a length or count runs past the end
    BadLabel,      // a label type other than 0 or a pointer, or longer than 63
    BadPointer,    // a compression pointer that does not point backwards, or too many
    NameTooLong,   // over 255 bytes on the wire
    BadRdata,      // rdata of a known type whose length does not fit it
};
const char* ErrorText(DnsError e);

// Reads a whole message. Every length is checked before it is read; names
// may use compression pointers that point strictly before the place they
// were met; at most kMaxQuestionsKept questions and kMaxRecordsKept records
// are kept (the rest are read over). On an error the message is incomplete
// and must not be used.
DnsError ReadMessage(const uint8_t* pData, size_t nSize, DnsMessage* pOut);

// Builds a message with name compression. Names longer than the wire allows
// are cut at the last label that fits, so the writer never makes a packet
// the reader refuses.
class DnsWriter {
public:
    DnsWriter(uint16_t nId, uint16_t nFlags);
    void AddQuestion(const DnsQuestion& q);
    // Records must be added in section order (answers first).
    void AddRecord(const DnsRecord& r);
    const std::vector<uint8_t>& Bytes() const { return m_bytes; }
    // Without compression, for tests of the reader.
    void SetCompression(bool bOn) { m_bCompress = bOn; }

private:
    void PutName(const DnsName& name);
    void Put16(uint16_t v);
    void Put32(uint32_t v);
    void Count(size_t nIndex);

    std::vector<uint8_t> m_bytes;
    std::vector<std::pair<DnsName, uint16_t>> m_suffixes;  // written names and where
    bool m_bCompress = true;
};

}  // namespace discovery
