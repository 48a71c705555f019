#include "http_client.h"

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
    case ERROR_WINHTTP_TIMEOUT: return "no answer in time";
    case ERROR_WINHTTP_CANNOT_CONNECT: return "the connection was refused";
    case ERROR_WINHTTP_CONNECTION_ERROR: return "the connection broke off";
    case ERROR_WINHTTP_NAME_NOT_RESOLVED: return "the host name is unknown";
    case ERROR_WINHTTP_OPERATION_CANCELLED: return "cancelled";
    case ERROR_WINHTTP_SECURE_FAILURE:
    case ERROR_WINHTTP_SECURE_INVALID_CA:
    case ERROR_WINHTTP_SECURE_CERT_CN_INVALID:
    case ERROR_WINHTTP_SECURE_CERT_DATE_INVALID:
        return "its certificate could not be verified";
    case ERROR_WINHTTP_INVALID_SERVER_RESPONSE: return "its answer was not HTTP";
    default: return "network error " + std::to_string(dw);
    }
}

}  // namespace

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
    // redirected elsewhere.
    DWORD dwRedirect = WINHTTP_DISABLE_REDIRECTS;
    WinHttpSetOption(hRequest, WINHTTP_OPTION_DISABLE_FEATURE, &dwRedirect, sizeof dwRedirect);
    std::wstring headers = L"Host: " + Wide(HostHeader(m_base, Applies(Reaction::HostWithPort))) + L"\r\n";
    if (!strBody.empty()) headers += L"Content-Type: text/xml\r\n";
    WinHttpAddRequestHeaders(hRequest, headers.c_str(), static_cast<DWORD>(-1),
                             WINHTTP_ADDREQ_FLAG_ADD | WINHTTP_ADDREQ_FLAG_REPLACE);

    bool ok = WinHttpSendRequest(hRequest, WINHTTP_NO_ADDITIONAL_HEADERS, 0,
                                 strBody.empty() ? WINHTTP_NO_REQUEST_DATA : const_cast<char*>(strBody.data()),
                                 static_cast<DWORD>(strBody.size()), static_cast<DWORD>(strBody.size()), 0) &&
              WinHttpReceiveResponse(hRequest, nullptr);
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
        DWORD dwStall = static_cast<DWORD>(m_timings.nStallMs);
        WinHttpSetOption(hRequest, WINHTTP_OPTION_RECEIVE_TIMEOUT, &dwStall, sizeof dwStall);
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
