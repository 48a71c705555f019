// Formatting of one log line, apart from the clock and the file.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <string>

namespace nortw {

struct LogStamp {
    int nYear, nMonth, nDay, nHour, nMinute, nSecond, nMilliseconds;
    uint32_t dwProcessId, dwThreadId;
};

// "2008-05-01  11:56:13.045 PID#1234 TID#0088    text\r\n". Line feeds in the
// text become CR LF, as a text-mode write would make them.
std::string FormatLogLine(const LogStamp& stamp, const char* pszText);

// Joins the temporary folder and the file name into a buffer of nSize bytes;
// false, and an empty buffer, when the whole path does not fit.
bool ComposeLogPath(const char* pszTempDir, char* pszOut, size_t nSize);

extern const char kLogFileName[];

}  // namespace nortw
