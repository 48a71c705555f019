// Device addresses: the base URL a user types or configures, and the job
// URL a device hands back in a Location header.
#pragma once

#include <stdint.h>

#include <string>

namespace escl {

struct Url {
    bool bHttps = false;
    std::string strHost;  // without brackets; an IPv6 literal keeps no zone here
    std::string strZone;  // IPv6 zone id ("eth0", "3"), empty when none
    bool bIpv6 = false;
    uint16_t nPort = 0;   // always set: 80 or 443 when the URL names none
    std::string strPath;  // "/eSCL": starts with '/', no trailing '/', no query
};

constexpr size_t kMaxUrlLength = 2048;

// http:// or https://, a host name, IPv4 address or bracketed IPv6 literal
// (zone id as "%25id" or "%id"), an optional port, an optional path. No user
// information, no control characters or spaces; a query or fragment is
// dropped. False with a reason otherwise.
bool ParseUrl(const std::string& strText, Url* pOut, std::string* pError);

// The URL again, as a user reads it ("http://[fe80::1%25eth0]:8080/eSCL").
std::string FormatUrl(const Url& url);

// What the Host header carries: the host (IPv6 in brackets, never with its
// zone) and the port unless it is the scheme's default and bWithPort is false.
std::string HostHeader(const Url& url, bool bWithPort);

// The path of a resource below the base: "/eSCL" + "ScannerCapabilities".
std::string ResourcePath(const Url& base, const std::string& strName);

// The job's path from a Location header, resolved against the path of the
// request that created it (the ScanJobs path). An absolute URL gives only
// its path: the job is on the device we asked, whatever host a device
// writes. False for an empty, oversized or malformed Location, or one whose
// path holds characters that could not be sent as they are.
bool ResolveLocation(const std::string& strRequestPath, const std::string& strLocation, std::string* pJobPath,
                     std::string* pError);

}  // namespace escl
