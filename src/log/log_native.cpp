// Native stand-in for the Win32 sink, so the plain logic links and the trace
// call can be measured on Linux.
#include <stdio.h>
#include <time.h>
#include <unistd.h>

#include "log/log.h"
#include "log/log_line.h"

namespace {

void WriteLogLineUnguarded(const char* pszText) {
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    tm t;
    localtime_r(&ts.tv_sec, &t);
    nortw::LogStamp stamp{t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec,
                          static_cast<int>(ts.tv_nsec / 1000000), static_cast<uint32_t>(getpid()), 0};
    const std::string line = nortw::FormatLogLine(stamp, pszText);
    if (FILE* f = fopen(g_szLogPath, "ab")) {
        fwrite(line.data(), 1, line.size(), f);
        fclose(f);
    }
}

}  // namespace

// As the Win32 sink: no exception leaves a trace call.
void WriteLogLine(const char* pszText) {
    if (!g_szLogPath[0]) return;
    try {
        WriteLogLineUnguarded(pszText);
    } catch (...) {
    }
}

void InitLog() {}
