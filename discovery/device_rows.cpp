/*
 * Folds configured and found scanners into one list by comparing their URLs, and keeps the row
 * names distinct while it builds. UrlKey decides which URLs count as equal and NameTaken which
 * names do; both work on lowered copies, so the rows keep their original spelling. Typed text is
 * matched against finished rows by host alone.
 */
#include "device_rows.h"

namespace discovery {

namespace {

std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Scheme and authority fold to lower case; the path keeps its case.
std::string UrlKey(const std::string& url) {
    const size_t nScheme = url.find("://");
    const size_t nPath = nScheme == std::string::npos ? std::string::npos : url.find('/', nScheme + 3);
    std::string key = nPath == std::string::npos ? Lower(url) : Lower(url.substr(0, nPath)) + url.substr(nPath);
    while (!key.empty() && key.back() == '/') key.pop_back();
    return key;
}

bool NameTaken(const std::vector<DeviceRow>& rows, const std::string& name) {
    const std::string key = Lower(name);
    for (const DeviceRow& r : rows)
        if (Lower(r.strName) == key) return true;
    return false;
}

std::string UniqueName(const std::vector<DeviceRow>& rows, const std::string& name) {
    if (!NameTaken(rows, name)) return name;
    // The bare name counts as the first, so numbering starts at 2. The loop ends because finitely
    // many rows can take only finitely many candidates: with "Lab" and "lab (2)" listed, "LAB"
    // becomes "LAB (3)".
    for (size_t n = 2;; ++n) {
        const std::string candidate = name + " (" + std::to_string(n) + ")";
        if (!NameTaken(rows, candidate)) return candidate;
    }
}

}  // namespace

bool SameDeviceUrl(const std::string& a, const std::string& b) { return UrlKey(a) == UrlKey(b); }

std::vector<DeviceRow> MergeDevices(const std::vector<ConfiguredEntry>& configured,
                                    const std::vector<FoundDevice>& found) {
    std::vector<DeviceRow> rows;
    for (const ConfiguredEntry& c : configured) {
        DeviceRow r;
        r.strName = UniqueName(rows, c.strName.empty() ? c.strUrl : c.strName);
        r.strUrl = c.strUrl;
        r.bConfigured = true;
        rows.push_back(std::move(r));
    }
    for (const FoundDevice& f : found) {
        DeviceRow* pSame = nullptr;
        // Rows added for earlier found devices are compared too, so a URL found twice adds no
        // second row.
        for (DeviceRow& r : rows)
            if (SameDeviceUrl(r.strUrl, f.strUrl)) pSame = &r;
        if (pSame) {
            pSame->bFound = true;
            if (pSame->strModel.empty()) pSame->strModel = f.strModel;
            continue;
        }
        DeviceRow r;
        r.strName = UniqueName(rows, f.strName.empty() ? f.strUrl : f.strName);
        r.strModel = f.strModel;
        r.strUrl = f.strUrl;
        r.bFound = true;
        rows.push_back(std::move(r));
    }
    return rows;
}

std::string UrlForTypedAddress(const std::string& strTyped, const std::vector<DeviceRow>& rows) {
    const size_t nFirst = strTyped.find_first_not_of(' ');
    if (nFirst == std::string::npos) return std::string();
    const std::string typed = strTyped.substr(nFirst, strTyped.find_last_not_of(' ') - nFirst + 1);
    if (typed.find("://") != std::string::npos) return typed;
    const std::string host = Lower(typed);
    // The first match wins, so in a list from MergeDevices a configured device comes before a
    // found one on the same host.
    for (const DeviceRow& r : rows) {
        // The host part: after the scheme, before a port or the path.
        const size_t nStart = r.strUrl.find("://");
        if (nStart == std::string::npos) continue;
        std::string h = r.strUrl.substr(nStart + 3);
        h = h.substr(0, h.find('/'));
        if (h.empty() || h[0] != '[') h = h.substr(0, h.find(':'));
        if (Lower(h) == host) return r.strUrl;
    }
    return "http://" + typed + "/eSCL";
}

std::string ListLine(const DeviceRow& row) {
    return row.strName + '\t' + (row.strModel.empty() ? "-" : row.strModel) + '\t' + row.strUrl;
}

}  // namespace discovery
