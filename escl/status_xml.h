// What a device's ScannerStatus document says, and the text that tells the
// user what to do about it.
#pragma once

#include <stddef.h>

#include <string>
#include <vector>

namespace escl {

struct JobInfo {
    std::string strUri;    // the job's path as the device writes it
    std::string strState;  // Pending, Processing, Completed, Canceled, Aborted
};

struct DeviceStatus {
    std::string strState;     // Idle, Processing, Testing, Stopped, Down
    std::string strAdfState;  // ScannerAdfLoaded, ScannerAdfEmpty, ScannerAdfJam, ...
    std::vector<JobInfo> jobs;
};

constexpr size_t kMaxJobs = 64;

bool ParseStatus(const char* pData, size_t nSize, DeviceStatus* pOut, std::string* pError);

// Why a job was refused, for the user: what the device reports and what to
// do. nHttpStatus is the refusal's status code; bFeeder whether the job
// wanted the feeder (an empty feeder matters only then).
std::string StatusText(const DeviceStatus& status, int nHttpStatus, bool bFeeder);
// The same when the status could not be read either.
std::string RefusalText(int nHttpStatus);

// Whether the device still lists the job as not finished.
bool JobStillActive(const DeviceStatus& status, const std::string& strJobPath);

}  // namespace escl
