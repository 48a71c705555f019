// Reads a fuzzer's input as a stream of values; past the end every value is
// zero, so any input is a whole case.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <string>

class FuzzInput {
public:
    FuzzInput(const uint8_t* p, size_t n) : m_p(p), m_n(n) {}
    uint8_t U8() { return m_n ? (--m_n, *m_p++) : 0; }
    uint16_t U16() { return static_cast<uint16_t>(U8() | U8() << 8); }
    uint32_t U32() { return U16() | static_cast<uint32_t>(U16()) << 16; }
    int32_t I32() { return static_cast<int32_t>(U32()); }
    void Bytes(void* pOut, size_t n) {
        const size_t k = n < m_n ? n : m_n;
        if (n == 0) return;  // pOut may be the null data of an empty vector
        memcpy(pOut, m_p, k);
        memset(static_cast<uint8_t*>(pOut) + k, 0, n - k);
        m_p += k;
        m_n -= k;
    }
    std::string Text(size_t nMax) {
        const size_t n = U8() % (nMax + 1);
        std::string s(n, '\0');
        Bytes(&s[0], n);
        return s;
    }
    std::string Rest() {
        std::string s(reinterpret_cast<const char*>(m_p), m_n);
        m_p += m_n;
        m_n = 0;
        return s;
    }
    size_t Left() const { return m_n; }

private:
    const uint8_t* m_p;
    size_t m_n;
};
