// Every wait of the eSCL core in one place: users get these values, tests
// pass milliseconds.
#pragma once

namespace escl {

struct Timings {
    int nConnectMs = 5000;      // TCP (and TLS) connection
    int nRequestMs = 30000;     // sending a request and waiting for its headers
    int nStallMs = 30000;       // a body that delivers nothing for this long has stalled
    int nRetryDelayMs = 1000;   // between tries while the device answers 503
    int nMaxRetries = 30;       // 503 answers tolerated in a row before giving up
};

}  // namespace escl
