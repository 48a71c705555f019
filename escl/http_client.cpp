#include "http_client.h"

#include <wincrypt.h>
#include <winhttp.h>

#include "quirks.h"

namespace escl {
namespace {

std::wstring Wide(const std::string& s) {
    std::wstring w;
    for (char c : s) w += static_cast<wchar_t>(static_cast<unsigned char>(c));  // ASCII only by then
    return w;
}

std::string WinHttpError(DWORD dw) {
    switch (dw) {
    case ERROR_WINHTTP_TIMEOUT:
    case WSAETIMEDOUT:  // what Wine reports for a body that stalled
        return "no answer in time";
    case ERROR_WINHTTP_CANNOT_CONNECT: return "the connection was refused";
    case ERROR_WINHTTP_CONNECTION_ERROR: return "the connection broke off";
    case ERROR_WINHTTP_NAME_NOT_RESOLVED: return "the host name is unknown";
    case ERROR_WINHTTP_OPERATION_CANCELLED: return "cancelled";
    case ERROR_WINHTTP_SECURE_FAILURE:
    case ERROR_WINHTTP_SECURE_INVALID_CA:
    case ERROR_WINHTTP_SECURE_CERT_CN_INVALID:
    case ERROR_WINHTTP_SECURE_CERT_DATE_INVALID:
        return "its certificate could not be verified";
    case ERROR_WINHTTP_SECURE_CHANNEL_ERROR: return "no secure connection could be made";
    case ERROR_WINHTTP_INVALID_SERVER_RESPONSE: return "its answer was not HTTP";
    default: return "network error " + std::to_string(dw);
    }
}

// Wine reports a certificate it cannot verify as a failed secure channel.
bool IsCertificateError(DWORD dw) {
    return dw == ERROR_WINHTTP_SECURE_FAILURE || dw == ERROR_WINHTTP_SECURE_CHANNEL_ERROR || dw == ERROR_WINHTTP_SECURE_INVALID_CA ||
           dw == ERROR_WINHTTP_SECURE_CERT_CN_INVALID || dw == ERROR_WINHTTP_SECURE_CERT_DATE_INVALID;
}

}  // namespace

std::string CertificateFingerprint(const void* pCertContext) {
    const CERT_CONTEXT* cert = static_cast<const CERT_CONTEXT*>(pCertContext);
    if (!cert) return std::string();
    BYTE hash[32];
    DWORD n = sizeof hash;
    if (!CryptHashCertificate(0, CALG_SHA_256, 0, cert->pbCertEncoded, cert->cbCertEncoded, hash, &n) || n != 32)
        return std::string();
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (DWORD i = 0; i < n; ++i) {
        if (i) out += ':';
        out += kHex[hash[i] >> 4];
        out += kHex[hash[i] & 15];
    }
    return out;
}

HttpClient::HttpClient(const Url& base, const Timings& timings) : m_base(base), m_timings(timings) {
    InitializeCriticalSection(&m_cs);
    m_hSession = WinHttpOpen(L"NorVela eSCL", WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME,
                             WINHTTP_NO_PROXY_BYPASS, 0);
    if (m_hSession) {
        WinHttpSetTimeouts(m_hSession, m_timings.nConnectMs, m_timings.nConnectMs, m_timings.nRequestMs,
                           m_timings.nRequestMs);
        // The server name of an IPv6 literal goes without brackets; its zone
        // picks the interface.
        std::string host = m_base.strHost;
        if (m_base.bIpv6 && !m_base.strZone.empty()) host += "%" + m_base.strZone;
        m_hConnect = WinHttpConnect(m_hSession, Wide(host).c_str(), m_base.nPort, 0);
    }
}

HttpClient::~HttpClient() {
    CloseRequest();
    if (m_hConnect) WinHttpCloseHandle(m_hConnect);
    if (m_hSession) WinHttpCloseHandle(m_hSession);
    DeleteCriticalSection(&m_cs);
}

void HttpClient::CloseRequest() {
    EnterCriticalSection(&m_cs);
    void* h = m_hRequest;
    m_hRequest = nullptr;
    LeaveCriticalSection(&m_cs);
    if (h) WinHttpCloseHandle(h);
}

void HttpClient::Abort() {
    InterlockedExchange(&m_bAborted, 1);
    CloseRequest();
}

bool HttpClient::Send(const char* pszMethod, const std::string& strPath, const std::string& strBody, size_t nMaxBody,
                      HttpAnswer* pOut, std::string* pError) {
    *pOut = HttpAnswer();
    if (m_bAborted) {
        *pError = "cancelled";
        return false;
    }
    if (!m_hConnect) {
        *pError = WinHttpError(GetLastError());
        return false;
    }
    HINTERNET hRequest = WinHttpOpenRequest(m_hConnect, Wide(pszMethod).c_str(), Wide(strPath).c_str(), nullptr,
                                            WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                                            m_base.bHttps ? WINHTTP_FLAG_SECURE : 0);
    if (!hRequest) {
        *pError = WinHttpError(GetLastError());
        return false;
    }
    EnterCriticalSection(&m_cs);
    m_hRequest = hRequest;
    LeaveCriticalSection(&m_cs);
    if (m_bAborted) {
        CloseRequest();
        *pError = "cancelled";
        return false;
    }
    // The device is asked for directly, never through a proxy, and never
    // redirected elsewhere. Each request has a connection of its own, as
    // other eSCL clients do: scanners drop idle connections, and on a kept
    // one a POST's body goes out as a second small segment that the device's
    // delayed acknowledgement holds back (40 ms and more a job).
    DWORD dwFeatures = WINHTTP_DISABLE_REDIRECTS | WINHTTP_DISABLE_KEEP_ALIVE;
    WinHttpSetOption(hRequest, WINHTTP_OPTION_DISABLE_FEATURE, &dwFeatures, sizeof dwFeatures);
    std::wstring headers = L"Host: " + Wide(HostHeader(m_base, Applies(Reaction::HostWithPort))) + L"\r\n";
    if (!strBody.empty()) headers += L"Content-Type: text/xml\r\n";
    WinHttpAddRequestHeaders(hRequest, headers.c_str(), static_cast<DWORD>(-1),
                             WINHTTP_ADDREQ_FLAG_ADD | WINHTTP_ADDREQ_FLAG_REPLACE);

    auto send = [&] {
        return WinHttpSendRequest(hRequest, WINHTTP_NO_ADDITIONAL_HEADERS, 0,
                                  strBody.empty() ? WINHTTP_NO_REQUEST_DATA : const_cast<char*>(strBody.data()),
                                  static_cast<DWORD>(strBody.size()), static_cast<DWORD>(strBody.size()), 0) != FALSE;
    };
    m_bUntrusted = false;
    bool ok = send();
    if (!ok && m_base.bHttps && IsCertificateError(GetLastError()) && !m_bAborted) {
        // Not vouched for by any authority: the handshake is made again
        // without that check only to read the certificate, and the request
        // goes on only when its fingerprint is the pinned one.
        DWORD dwFlags = SECURITY_FLAG_IGNORE_UNKNOWN_CA | SECURITY_FLAG_IGNORE_CERT_CN_INVALID |
                        SECURITY_FLAG_IGNORE_CERT_DATE_INVALID;
        WinHttpSetOption(hRequest, WINHTTP_OPTION_SECURITY_FLAGS, &dwFlags, sizeof dwFlags);
        ok = send();
        PCCERT_CONTEXT cert = nullptr;
        DWORD n = sizeof cert;
        if (ok && WinHttpQueryOption(hRequest, WINHTTP_OPTION_SERVER_CERT_CONTEXT, &cert, &n) && cert) {
            m_strSeen = CertificateFingerprint(cert);
            CertFreeCertificateContext(cert);
        } else {
            m_strSeen.clear();
        }
        if (!ok || m_strSeen.empty() || m_strSeen != m_strPin) {
            CloseRequest();
            m_bUntrusted = true;
            *pError = m_strPin.empty() || m_strSeen.empty() ? "its certificate is not vouched for by any authority"
                                                           : "its certificate is not the one accepted for it";
            return false;
        }
    }
    ok = ok && WinHttpReceiveResponse(hRequest, nullptr);
    if (ok) {
        DWORD dwStatus = 0, n = sizeof dwStatus;
        ok = WinHttpQueryHeaders(hRequest, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                                 WINHTTP_HEADER_NAME_BY_INDEX, &dwStatus, &n, WINHTTP_NO_HEADER_INDEX);
        pOut->nStatus = static_cast<int>(dwStatus);
        wchar_t loc[2100];
        DWORD nLoc = sizeof loc;
        if (ok && WinHttpQueryHeaders(hRequest, WINHTTP_QUERY_LOCATION, WINHTTP_HEADER_NAME_BY_INDEX, loc, &nLoc,
                                      WINHTTP_NO_HEADER_INDEX)) {
            for (DWORD i = 0; i < nLoc / sizeof(wchar_t); ++i)
                pOut->strLocation += loc[i] < 0x80 ? static_cast<char>(loc[i]) : '?';
        }
    }
    DWORD dwLength = 0;
    bool bLength = false;
    if (ok) {
        DWORD n = sizeof dwLength;
        bLength = WinHttpQueryHeaders(hRequest, WINHTTP_QUERY_CONTENT_LENGTH | WINHTTP_QUERY_FLAG_NUMBER,
                                      WINHTTP_HEADER_NAME_BY_INDEX, &dwLength, &n, WINHTTP_NO_HEADER_INDEX) != FALSE;
    }
    // From the headers on, a read that waits longer than the stall time has stalled.
    if (ok) {
        // On the request itself: Wine applies a receive timeout set by
        // option only to the next request, the timeouts of the handle at once.
        WinHttpSetTimeouts(hRequest, m_timings.nConnectMs, m_timings.nConnectMs, m_timings.nRequestMs, m_timings.nStallMs);
    }
    uint8_t chunk[64 * 1024];
    while (ok) {
        DWORD nRead = 0;
        if (!WinHttpReadData(hRequest, chunk, sizeof chunk, &nRead)) {
            ok = false;
            break;
        }
        if (nRead == 0) break;
        if (pOut->body.size() + nRead > nMaxBody) {
            CloseRequest();
            *pError = "its answer was larger than any document";
            pOut->nStatus = 0;
            return false;
        }
        pOut->body.insert(pOut->body.end(), chunk, chunk + nRead);
    }
    DWORD dwError = GetLastError();
    CloseRequest();
    if (ok && bLength && pOut->body.size() < dwLength) {
        ok = false;  // the connection closed before the whole body came
        dwError = ERROR_WINHTTP_CONNECTION_ERROR;
    }
    if (!ok) {
        *pError = m_bAborted ? std::string("cancelled") : WinHttpError(dwError);
        pOut->nStatus = 0;
        return false;
    }
    return true;
}

}  // namespace escl
