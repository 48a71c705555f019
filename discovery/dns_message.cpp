/*
 * Turns a packet into questions and records, and builds packets from them. ReadMessage checks the
 * header counts, then lets one Reader walk the buffer with a shared position that moves past each
 * question and record in turn. DnsWriter works the other way: it appends to one byte vector,
 * raises the header counts as entries are added, and remembers where names were written so that
 * later ones can point back to them. Both sides use big-endian numbers and the same limits on
 * names.
 */
#include "dns_message.h"

#include <stdio.h>

#include <algorithm>

namespace discovery {

namespace {

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }
// Each byte is widened before the shift; a plain uint8_t would promote to signed int, and a high
// bit shifted by 24 would not fit it.
uint32_t Get32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
           static_cast<uint32_t>(p[2]) << 8 | p[3];
}

// Borrows the buffer, which must outlive the reader. Labels and strings are copied out, so what it
// fills in does not depend on the buffer afterwards.
class Reader {
public:
    Reader(const uint8_t* p, size_t n) : m_p(p), m_n(n) {}

    // Reads the name at *pPos; its own labels must end before nLimit (the end
    // of the record data it sits in, or of the message). A pointer must point
    // before the start of the run of labels it ends, so every jump goes to
    // an earlier place and the walk ends.
    DnsError Name(size_t* pPos, size_t nLimit, DnsName* pName) {
        pName->clear();
        // nWire starts at 1 for the root byte. nRunStart is where the current run of labels began,
        // which is what a pointer's target is measured against.
        size_t nCur = *pPos, nRunStart = *pPos, nWire = 1, nSteps = 0;
        bool bJumped = false;
        for (;;) {
            if (nCur >= nLimit) return DnsError::Truncated;
            const uint8_t nLen = m_p[nCur];
            if ((nLen & 0xC0) == 0xC0) {
                if (nCur + 1 >= nLimit) return DnsError::Truncated;
                // The low 14 bits are an offset from the start of the message: bytes C0 0C lead to
                // 12, the first byte after the header.
                const size_t nTarget = static_cast<size_t>(nLen & 0x3F) << 8 | m_p[nCur + 1];
                if (nTarget >= nRunStart || ++nSteps > kMaxPointerSteps) return DnsError::BadPointer;
                // Only the first pointer sets the caller's position, because the name's own bytes
                // end there; labels reached by a jump belong to an earlier place.
                if (!bJumped) *pPos = nCur + 2;
                bJumped = true;
                nCur = nRunStart = nTarget;
                // The target may lie outside the record data the name began in, so from here only
                // the end of the message bounds it.
                nLimit = m_n;
                continue;
            }
            // Exactly one of the top two bits is set here, a label type that is not read. Past
            // this line nLen is at most 63.
            if (nLen & 0xC0) return DnsError::BadLabel;
            if (nLen == 0) {
                if (!bJumped) *pPos = nCur + 1;
                return DnsError::None;
            }
            // Written as a subtraction so nothing can wrap; nCur < nLimit holds here, so the right
            // side is at least 0.
            if (nLen > nLimit - nCur - 1) return DnsError::Truncated;
            nWire += nLen + 1u;
            if (nWire > kMaxNameWire) return DnsError::NameTooLong;
            pName->emplace_back(reinterpret_cast<const char*>(m_p + nCur + 1), nLen);
            nCur += nLen + 1u;
        }
    }

    DnsError Question(size_t* pPos, DnsQuestion* pQ) {
        if (DnsError e = Name(pPos, m_n, &pQ->name); e != DnsError::None) return e;
        if (m_n - *pPos < 4) return DnsError::Truncated;
        pQ->nType = Get16(m_p + *pPos);
        const uint16_t nClass = Get16(m_p + *pPos + 2);
        pQ->nClass = nClass & 0x7FFF;
        pQ->bUnicastResponse = (nClass & 0x8000) != 0;
        *pPos += 4;
        return DnsError::None;
    }

    DnsError Record(size_t* pPos, DnsRecord* pR) {
        if (DnsError e = Name(pPos, m_n, &pR->name); e != DnsError::None) return e;
        // Type, class, TTL and data length take 10 bytes. Name leaves *pPos at or before m_n, so
        // the subtraction cannot wrap.
        if (m_n - *pPos < 10) return DnsError::Truncated;
        const uint8_t* h = m_p + *pPos;
        pR->nType = Get16(h);
        pR->nClass = Get16(h + 2) & 0x7FFF;
        pR->bCacheFlush = (Get16(h + 2) & 0x8000) != 0;
        pR->nTtl = Get32(h + 4);
        const size_t nLen = Get16(h + 8);
        *pPos += 10;
        if (nLen > m_n - *pPos) return DnsError::Truncated;
        // The position moves to the end of the data before Rdata looks inside, so the next record
        // starts where the length says, even for a type that is not decoded.
        const size_t nStart = *pPos, nEnd = nStart + nLen;
        *pPos = nEnd;
        return Rdata(nStart, nEnd, pR);
    }

private:
    DnsError Rdata(size_t nStart, size_t nEnd, DnsRecord* pR) {
        const size_t nLen = nEnd - nStart;
        size_t nPos = nStart;
        switch (pR->nType) {
            case kTypeA:
                if (nLen != 4) return DnsError::BadRdata;
                std::copy(m_p + nStart, m_p + nEnd, pR->addr.begin());
                return DnsError::None;
            case kTypeAaaa:
                if (nLen != 16) return DnsError::BadRdata;
                std::copy(m_p + nStart, m_p + nEnd, pR->addr.begin());
                return DnsError::None;
            case kTypePtr:
                break;
            case kTypeSrv:
                // Six bytes of priority, weight and port, and at least the root byte of the
                // target.
                if (nLen < 7) return DnsError::BadRdata;
                pR->nPriority = Get16(m_p + nStart);
                pR->nWeight = Get16(m_p + nStart + 2);
                pR->nPort = Get16(m_p + nStart + 4);
                nPos += 6;
                break;
            case kTypeTxt:
                while (nPos < nEnd) {
                    // A string's length byte must leave it inside this record's data. Strings past
                    // kMaxTxtStrings are still checked and stepped over, only not stored.
                    const size_t n = m_p[nPos];
                    if (n > nEnd - nPos - 1) return DnsError::BadRdata;
                    if (pR->txt.size() < kMaxTxtStrings)
                        pR->txt.emplace_back(reinterpret_cast<const char*>(m_p + nPos + 1), n);
                    nPos += n + 1;
                }
                return DnsError::None;
            default:
                return DnsError::None;  // kept as a header only
        }
        // PTR and SRV: the target name fills the rest of the data exactly.
        DnsError e = Name(&nPos, nEnd, &pR->target);
        // Running out of bytes inside the target is a fault of this record's data, so it is
        // reported as such. Bytes left over after the name are refused as well.
        if (e == DnsError::Truncated) return DnsError::BadRdata;
        if (e != DnsError::None) return e;
        return nPos == nEnd ? DnsError::None : DnsError::BadRdata;
    }

    const uint8_t* m_p;
    size_t m_n;
};

}  // namespace

// Only A to Z fold, so UTF-8 bytes in an instance label must match exactly.
bool SameLabel(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    return true;
}

bool SameName(const DnsName& a, const DnsName& b) { return a.size() == b.size() && NameEndsWith(a, b); }

// Compares whole labels from the right: "_tcp.local" ends "_uscan._tcp.local", while "cp.local"
// does not. An empty suffix matches every name.
bool NameEndsWith(const DnsName& name, const DnsName& suffix) {
    if (suffix.size() > name.size()) return false;
    const size_t nSkip = name.size() - suffix.size();
    for (size_t i = 0; i < suffix.size(); ++i)
        if (!SameLabel(name[nSkip + i], suffix[i])) return false;
    return true;
}

DnsName NameFromDotted(const std::string& strDotted) {
    DnsName name;
    size_t nStart = 0;
    // Empty pieces are skipped, so a trailing dot or a doubled one adds no empty label.
    while (nStart < strDotted.size()) {
        size_t nDot = strDotted.find('.', nStart);
        if (nDot == std::string::npos) nDot = strDotted.size();
        if (nDot > nStart) name.push_back(strDotted.substr(nStart, nDot - nStart));
        nStart = nDot + 1;
    }
    return name;
}

std::string NameToText(const DnsName& name) {
    std::string s;
    for (size_t i = 0; i < name.size(); ++i) {
        if (i) s += '.';
        // Taken as unsigned char so that bytes from 0x80 up print as positive numbers: C3 A9
        // becomes \195\169.
        for (unsigned char c : name[i]) {
            if (c == '.' || c == '\\') {
                s += '\\';
                s += static_cast<char>(c);
            } else if (c < 0x20 || c > 0x7E) {
                char buf[8];
                snprintf(buf, sizeof buf, "\\%03u", c);
                s += buf;
            } else {
                s += static_cast<char>(c);
            }
        }
    }
    return s;
}

const char* ErrorText(DnsError e) {
    switch (e) {
        case DnsError::None: return "no error";
        case DnsError::TooLarge: return "message too large";
        case DnsError::Truncated: return "message truncated";
        case DnsError::BadLabel: return "bad label";
        case DnsError::BadPointer: return "compression pointer not backwards";
        case DnsError::NameTooLong: return "name too long";
        case DnsError::BadRdata: return "record data does not fit its type";
    }
    return "?";
}

DnsError ReadMessage(const uint8_t* pData, size_t nSize, DnsMessage* pOut) {
    *pOut = DnsMessage();
    if (nSize > kMaxMessage) return DnsError::TooLarge;
    if (nSize < 12) return DnsError::Truncated;
    pOut->nId = Get16(pData);
    pOut->nFlags = Get16(pData + 2);
    const size_t nQuestions = Get16(pData + 4);
    // With 20 bytes, 8 follow the header: one question (5) passes this test, one record (11) does
    // not. The largest possible counts add up to about 2.5 million, so the sum cannot overflow.
    const size_t nRecords[3] = {Get16(pData + 6), Get16(pData + 8), Get16(pData + 10)};
    // Every question takes at least 5 bytes and every record 11: a count the
    // packet cannot hold is refused before anything is read.
    if (nQuestions * 5 + (nRecords[0] + nRecords[1] + nRecords[2]) * 11 > nSize - 12)
        return DnsError::Truncated;
    Reader reader(pData, nSize);
    size_t nPos = 12;
    for (size_t i = 0; i < nQuestions; ++i) {
        DnsQuestion q;
        if (DnsError e = reader.Question(&nPos, &q); e != DnsError::None) return e;
        // An entry past the cap is still parsed, because only reading it tells where the next one
        // starts.
        if (pOut->questions.size() < kMaxQuestionsKept) pOut->questions.push_back(std::move(q));
    }
    for (int s = 0; s < 3; ++s) {
        for (size_t i = 0; i < nRecords[s]; ++i) {
            DnsRecord r;
            r.section = static_cast<DnsSection>(s);
            if (DnsError e = reader.Record(&nPos, &r); e != DnsError::None) return e;
            if (pOut->records.size() < kMaxRecordsKept) pOut->records.push_back(std::move(r));
        }
    }
    return DnsError::None;
}

// Starts with the 12-byte header and all four counts at zero; Count raises them later.
DnsWriter::DnsWriter(uint16_t nId, uint16_t nFlags) : m_bytes(12, 0) {
    m_bytes[0] = static_cast<uint8_t>(nId >> 8);
    m_bytes[1] = static_cast<uint8_t>(nId);
    m_bytes[2] = static_cast<uint8_t>(nFlags >> 8);
    m_bytes[3] = static_cast<uint8_t>(nFlags);
}

void DnsWriter::Put16(uint16_t v) {
    m_bytes.push_back(static_cast<uint8_t>(v >> 8));
    m_bytes.push_back(static_cast<uint8_t>(v));
}

void DnsWriter::Put32(uint32_t v) {
    Put16(static_cast<uint16_t>(v >> 16));
    Put16(static_cast<uint16_t>(v));
}

// Index 0 is the questions' count at byte 4, and 1 to 3 are the record sections' at 6, 8 and 10.
// It is read and written as one 16-bit number so that a carry reaches the high byte.
void DnsWriter::Count(size_t nIndex) {
    const size_t nAt = 4 + 2 * nIndex;
    const uint16_t n = static_cast<uint16_t>((m_bytes[nAt] << 8 | m_bytes[nAt + 1]) + 1);
    m_bytes[nAt] = static_cast<uint8_t>(n >> 8);
    m_bytes[nAt + 1] = static_cast<uint8_t>(n);
}

void DnsWriter::PutName(const DnsName& full) {
    // Only as many labels as fit in 255 bytes, each cut to 63.
    DnsName name;
    size_t nWire = 1;
    for (const std::string& label : full) {
        const size_t n = label.size() > kMaxLabel ? kMaxLabel : label.size();
        // An empty label would be read as the root, so the name stops there. Three 63-byte labels
        // bring nWire to 193; a fourth would make 257 and is dropped, while one of 61 just fits at
        // 255.
        if (n == 0 || nWire + n + 1 > kMaxNameWire) break;
        nWire += n + 1;
        name.push_back(label.substr(0, n));
    }
    for (size_t i = 0; i < name.size(); ++i) {
        const DnsName suffix(name.begin() + static_cast<ptrdiff_t>(i), name.end());
        if (m_bCompress) {
            for (const auto& [known, nOffset] : m_suffixes) {
                // With "_uscan._tcp.local" written at 12, its suffixes are noted at 12, 19 and 24.
                // "_uscans._tcp.local" then writes its first label and the pointer C0 13, which is
                // 19. A pointer ends the name, so no root byte follows.
                if (SameName(known, suffix)) {
                    Put16(static_cast<uint16_t>(0xC000 | nOffset));
                    return;
                }
            }
            // Noted before the label's bytes go in, so the offset is the suffix's start. A pointer
            // holds 14 bits, so later places are not noted.
            if (m_bytes.size() < 0x4000) m_suffixes.emplace_back(suffix, static_cast<uint16_t>(m_bytes.size()));
        }
        m_bytes.push_back(static_cast<uint8_t>(name[i].size()));
        m_bytes.insert(m_bytes.end(), name[i].begin(), name[i].end());
    }
    m_bytes.push_back(0);
}

void DnsWriter::AddQuestion(const DnsQuestion& q) {
    PutName(q.name);
    Put16(q.nType);
    Put16(static_cast<uint16_t>(q.nClass | (q.bUnicastResponse ? 0x8000 : 0)));
    Count(0);
}

void DnsWriter::AddRecord(const DnsRecord& r) {
    PutName(r.name);
    Put16(r.nType);
    Put16(static_cast<uint16_t>(r.nClass | (r.bCacheFlush ? 0x8000 : 0)));
    Put32(r.nTtl);
    // The data length is unknown until its names are compressed, so two zero bytes hold its place
    // and are filled in below.
    const size_t nLenAt = m_bytes.size();
    Put16(0);
    switch (r.nType) {
        case kTypeA: m_bytes.insert(m_bytes.end(), r.addr.begin(), r.addr.begin() + 4); break;
        case kTypeAaaa: m_bytes.insert(m_bytes.end(), r.addr.begin(), r.addr.end()); break;
        case kTypeSrv:
            Put16(r.nPriority);
            Put16(r.nWeight);
            Put16(r.nPort);
            PutName(r.target);
            break;
        case kTypePtr: PutName(r.target); break;
        case kTypeTxt:
            for (const std::string& s : r.txt) {
                // One length byte precedes each string, so anything beyond 255 bytes is cut.
                const size_t n = s.size() > 255 ? 255 : s.size();
                m_bytes.push_back(static_cast<uint8_t>(n));
                m_bytes.insert(m_bytes.end(), s.begin(), s.begin() + static_cast<ptrdiff_t>(n));
            }
            if (r.txt.empty()) m_bytes.push_back(0);  // an empty TXT holds one empty string
            break;
        default: break;
    }
    // The two length bytes do not count themselves: a PTR whose target became a single pointer has
    // length 2.
    const size_t nLen = m_bytes.size() - nLenAt - 2;
    m_bytes[nLenAt] = static_cast<uint8_t>(nLen >> 8);
    m_bytes[nLenAt + 1] = static_cast<uint8_t>(nLen);
    Count(1 + static_cast<size_t>(r.section));
}

}  // namespace discovery
