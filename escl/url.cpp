/*
 * Parses device addresses into their parts, writes them back out, and reduces a Location header to
 * a job path on the same device. ParseUrl takes the text from left to right: scheme, authority,
 * port, path. ResolveLocation reuses it for absolute URLs but keeps only the path. Both check
 * characters before removing dot segments, and both leave their output untouched on failure.
 */
#include "url.h"

#include <ctype.h>

#include <vector>

namespace escl {
namespace {

bool Fail(std::string* pError, const char* pszWhy) {
    if (pError) *pError = pszWhy;
    return false;
}

// Only s is lowered, so pszPrefix must be given in lower case.
bool StartsWithNoCase(const std::string& s, const char* pszPrefix) {
    size_t i = 0;
    for (; pszPrefix[i]; ++i)
        if (i >= s.size() || tolower(static_cast<unsigned char>(s[i])) != pszPrefix[i]) return false;
    return true;
}

// What may stand in a path we send: printable ASCII without space, quote,
// angle brackets, backslash or the characters that end a path.
bool PathChar(char c) {
    // As a signed char, bytes from 0x80 up would be negative; unsigned, they fail the upper limit.
    // '%' is allowed, so escapes pass through undecoded.
    const unsigned char u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u >= 0x7f) return false;
    return c != '"' && c != '<' && c != '>' && c != '\\' && c != '^' && c != '`' && c != '{' && c != '|' &&
           c != '}' && c != '?' && c != '#';
}

bool HostChar(char c) {
    return isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_';
}

bool ZoneChar(char c) {
    return isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_' || c == '~';
}

// Hex groups and colons, at most one "::", an IPv4 tail allowed.
bool PlausibleIpv6(const std::string& s) {
    if (s.size() < 2 || s.size() > 45) return false;
    int nColons = 0;
    for (char c : s) {
        if (c == ':') ++nColons;
        else if (!isxdigit(static_cast<unsigned char>(c)) && c != '.') return false;
    }
    if (nColons < 2 || nColons > 7) return false;
    const size_t first = s.find("::");
    // Searching from first + 1 also catches ":::", where the two pairs overlap.
    return first == std::string::npos || s.find("::", first + 1) == std::string::npos;
}

// Removes "." and ".." segments; ".." above the root stays at the root.
std::string RemoveDots(const std::string& strPath) {
    std::vector<std::string> segments;
    size_t i = 1;  // strPath starts with '/'
    // The <= lets a trailing slash produce a last empty segment, so "/a/" keeps its slash.
    while (i <= strPath.size()) {
        size_t j = strPath.find('/', i);
        if (j == std::string::npos) j = strPath.size();
        const std::string seg = strPath.substr(i, j - i);
        if (seg == "..") {
            if (!segments.empty()) segments.pop_back();
            // A final dot segment names a directory, so the empty segment keeps the slash:
            // "/a/b/.." becomes "/a/".
            if (j == strPath.size()) segments.push_back("");
        } else if (seg == ".") {
            if (j == strPath.size()) segments.push_back("");
        } else {
            segments.push_back(seg);
        }
        i = j + 1;
    }
    std::string out;
    for (const std::string& s : segments) out += "/" + s;
    return out.empty() ? "/" : out;
}

}  // namespace

bool ParseUrl(const std::string& strText, Url* pOut, std::string* pError) {
    if (strText.size() > kMaxUrlLength) return Fail(pError, "the address is too long");
    Url url;
    size_t i;
    if (StartsWithNoCase(strText, "https://")) {
        url.bHttps = true;
        i = 8;
    } else if (StartsWithNoCase(strText, "http://")) {
        i = 7;
    } else {
        return Fail(pError, "the address must start with http:// or https://");
    }
    size_t end = i;
    while (end < strText.size() && strText[end] != '/' && strText[end] != '?' && strText[end] != '#') ++end;
    const std::string authority = strText.substr(i, end - i);
    // Only the authority is searched; an '@' in the path is allowed.
    if (authority.find('@') != std::string::npos) return Fail(pError, "the address must not carry a user name");
    if (authority.empty()) return Fail(pError, "the address names no host");

    std::string strPort;
    if (authority[0] == '[') {
        const size_t close = authority.find(']');
        if (close == std::string::npos) return Fail(pError, "the IPv6 address lacks its closing bracket");
        std::string inner = authority.substr(1, close - 1);
        const size_t pct = inner.find('%');
        if (pct != std::string::npos) {
            size_t zoneStart = pct + 1;
            // "%25eth0" and "%eth0" both give the zone "eth0".
            if (inner.compare(pct, 3, "%25") == 0) zoneStart = pct + 3;
            url.strZone = inner.substr(zoneStart);
            // The zone must be cut off before the address check, which does not accept '%'.
            inner.resize(pct);
            if (url.strZone.empty() || url.strZone.size() > 64) return Fail(pError, "the IPv6 zone id is empty or too long");
            for (char c : url.strZone)
                if (!ZoneChar(c)) return Fail(pError, "the IPv6 zone id holds an invalid character");
        }
        if (!PlausibleIpv6(inner)) return Fail(pError, "the IPv6 address is malformed");
        url.strHost = inner;
        url.bIpv6 = true;
        const std::string rest = authority.substr(close + 1);
        if (!rest.empty()) {
            if (rest[0] != ':') return Fail(pError, "unexpected text after the IPv6 address");
            strPort = rest.substr(1);
            if (strPort.empty()) return Fail(pError, "the port is missing after ':'");
        }
    } else {
        // The first colon ends the host, so an IPv6 address without brackets is refused: "fe80::1"
        // leaves ":1" as the port, which is not a number.
        const size_t colon = authority.find(':');
        url.strHost = authority.substr(0, colon);
        if (colon != std::string::npos) {
            strPort = authority.substr(colon + 1);
            if (strPort.empty()) return Fail(pError, "the port is missing after ':'");
        }
        if (url.strHost.empty()) return Fail(pError, "the address names no host");
        if (url.strHost.size() > 253) return Fail(pError, "the host name is too long");
        for (char c : url.strHost)
            if (!HostChar(c)) return Fail(pError, "the host name holds an invalid character");
    }
    url.nPort = url.bHttps ? 443 : 80;
    if (!strPort.empty()) {
        // At most five digits keeps n at 99999 or less, so the sum below cannot overflow. Leading
        // zeros count towards the five.
        if (strPort.size() > 5) return Fail(pError, "the port is out of range");
        long n = 0;
        for (char c : strPort) {
            if (!isdigit(static_cast<unsigned char>(c))) return Fail(pError, "the port is not a number");
            n = n * 10 + (c - '0');
        }
        if (n < 1 || n > 65535) return Fail(pError, "the port is out of range");
        url.nPort = static_cast<uint16_t>(n);
    }

    size_t pathEnd = end;
    while (pathEnd < strText.size() && strText[pathEnd] != '?' && strText[pathEnd] != '#') ++pathEnd;
    // The authority ended at '/', '?', '#' or the end of the text, so a path that is not empty
    // starts with '/', as RemoveDots needs.
    std::string path = strText.substr(end, pathEnd - end);
    for (char c : path)
        if (!PathChar(c)) return Fail(pError, "the path holds a character that cannot be sent");
    if (!path.empty()) path = RemoveDots(path);
    while (!path.empty() && path.back() == '/') path.pop_back();
    // With trailing slashes gone, a bare "/" is stored as an empty path, and ResourcePath can add
    // its own slash without doubling it.
    url.strPath = path;
    *pOut = url;
    return true;
}

// The zone is written with "%25", the form ParseUrl reads back to the same zone. A default port is
// left out.
std::string FormatUrl(const Url& url) {
    std::string s = url.bHttps ? "https://" : "http://";
    if (url.bIpv6) {
        s += "[" + url.strHost;
        if (!url.strZone.empty()) s += "%25" + url.strZone;
        s += "]";
    } else {
        s += url.strHost;
    }
    if (url.nPort != (url.bHttps ? 443 : 80)) s += ":" + std::to_string(url.nPort);
    return s + url.strPath;
}

std::string HostHeader(const Url& url, bool bWithPort) {
    std::string s = url.bIpv6 ? "[" + url.strHost + "]" : url.strHost;
    if (bWithPort || url.nPort != (url.bHttps ? 443 : 80)) s += ":" + std::to_string(url.nPort);
    return s;
}

std::string ResourcePath(const Url& base, const std::string& strName) {
    // An empty base path gives "/" and the name.
    return base.strPath + "/" + strName;
}

bool ResolveLocation(const std::string& strRequestPath, const std::string& strLocation, std::string* pJobPath,
                     std::string* pError) {
    // Blanks are trimmed first, so a Location made only of them counts as empty.
    std::string loc = strLocation;
    while (!loc.empty() && (loc.back() == ' ' || loc.back() == '\t')) loc.pop_back();
    size_t lead = 0;
    while (lead < loc.size() && (loc[lead] == ' ' || loc[lead] == '\t')) ++lead;
    loc.erase(0, lead);
    if (loc.empty()) return Fail(pError, "the device named no job (empty Location)");
    if (loc.size() > kMaxUrlLength) return Fail(pError, "the device's job address is too long");

    std::string path;
    if (StartsWithNoCase(loc, "http://") || StartsWithNoCase(loc, "https://")) {
        Url u;
        std::string why;
        // The detailed reason is dropped for one that tells the user the address came from the
        // device.
        if (!ParseUrl(loc, &u, &why)) return Fail(pError, "the device's job address is malformed");
        path = u.strPath;
    } else if (loc.compare(0, 2, "//") == 0) {
        // This must be tested before the single slash, or the host would be taken for part of the
        // path. Without a further slash the path is empty and refused below.
        const size_t slash = loc.find('/', 2);
        path = slash == std::string::npos ? std::string() : loc.substr(slash);
    } else if (loc[0] == '/') {
        path = loc;
    } else {
        // Relative to the ScanJobs path: its last segment is replaced.
        const size_t slash = strRequestPath.rfind('/');
        // From "/eSCL/ScanJobs", the Location "ScanJobs/12" gives "/eSCL/ScanJobs/12", while "12"
        // gives "/eSCL/12".
        path = (slash == std::string::npos ? std::string("/") : strRequestPath.substr(0, slash + 1)) + loc;
    }
    // The query and fragment go before the character check, because PathChar refuses '?' and '#'.
    const size_t cut = path.find_first_of("?#");
    if (cut != std::string::npos) path.resize(cut);
    for (char c : path)
        if (!PathChar(c)) return Fail(pError, "the device's job address holds a character that cannot be sent");
    if (path.empty()) return Fail(pError, "the device's job address has no path");
    path = RemoveDots(path);
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    // Checked again because removing dots can leave only the root: "/a/.." ends up as "/", which
    // names no job.
    if (path == "/") return Fail(pError, "the device's job address has no path");
    *pJobPath = path;
    return true;
}

}  // namespace escl
