// The transport: one request at a time over WinHTTP, synchronous, on the
// calling (worker) thread, bounded by the timings: connect, each request up
// to its headers, and a body that stops arriving. Abort may be called from
// any thread and makes a request under way fail at once.
#pragma once

#include <windows.h>

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "timings.h"
#include "url.h"

namespace escl {

struct HttpAnswer {
    int nStatus = 0;  // 0: no answer (see the error)
    std::string strLocation;
    std::vector<uint8_t> body;
};

// The most a body may hold: a page document is compressed, an XML answer
// is small.
constexpr size_t kMaxDocumentBytes = 512u << 20;
constexpr size_t kMaxXmlBodyBytes = 1u << 20;

class HttpClient {
public:
    HttpClient(const Url& base, const Timings& timings);
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // False with a reason when no answer came (refused, timed out, dropped
    // mid-body, body beyond nMaxBody, aborted). An answer with any status
    // code is true.
    bool Send(const char* pszMethod, const std::string& strPath, const std::string& strBody, size_t nMaxBody,
              HttpAnswer* pOut, std::string* pError);
    void Abort();
    bool Aborted() const { return m_bAborted != 0; }

    // HTTPS. A certificate Windows verifies is always taken. One it does
    // not (a scanner's self-signed one) is taken only when its SHA-256
    // fingerprint is the pinned one; otherwise the request fails and
    // Fingerprint() names what the device presented.
    void SetPin(const std::string& strFingerprint) { m_strPin = strFingerprint; }
    const std::string& Fingerprint() const { return m_strSeen; }
    bool Untrusted() const { return m_bUntrusted; }

private:
    void CloseRequest();

    Url m_base;
    Timings m_timings;
    void* m_hSession = nullptr;
    void* m_hConnect = nullptr;
    void* volatile m_hRequest = nullptr;
    CRITICAL_SECTION m_cs;
    volatile LONG m_bAborted = 0;
    std::string m_strPin;
    std::string m_strSeen;
    bool m_bUntrusted = false;
};

// "AB:CD:..." of the certificate's DER bytes; empty when it cannot be hashed.
std::string CertificateFingerprint(const void* pCertContext);

}  // namespace escl
