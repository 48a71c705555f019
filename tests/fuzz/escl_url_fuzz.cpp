// Addresses a user types and Location headers a device sends: parsed and
// resolved without a crash, and whatever is accepted can be sent as it is
// (no space, control character or line break reaches a request line or a
// Host header).
#include <stdint.h>
#include <stdlib.h>

#include <string>

#include "url.h"

namespace {

void CheckSendable(const std::string& s) {
    for (char c : s) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u >= 0x7f) abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    escl::Url url;
    if (escl::ParseUrl(text, &url, nullptr)) {
        if (url.nPort == 0 || url.strHost.empty()) abort();
        if (!url.strPath.empty() && (url.strPath[0] != '/' || url.strPath.back() == '/')) abort();
        CheckSendable(url.strPath);
        CheckSendable(escl::HostHeader(url, true));
        escl::Url again;
        if (!escl::ParseUrl(escl::FormatUrl(url), &again, nullptr)) abort();
        if (again.strHost != url.strHost || again.nPort != url.nPort || again.strPath != url.strPath ||
            again.strZone != url.strZone)
            abort();
    }
    std::string job;
    if (escl::ResolveLocation("/eSCL/ScanJobs", text, &job, nullptr)) {
        if (job.empty() || job[0] != '/' || job.size() > 2 * escl::kMaxUrlLength) abort();
        CheckSendable(job);
    }
    return 0;
}
