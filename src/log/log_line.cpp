/*
 * Builds the text of a log line and the path of the log file purely from its arguments. The switch
 * and the path defined here start off and empty, so nothing is logged until they are set.
 */
#include "log/log_line.h"

#include <stdio.h>
#include <string.h>

int32_t g_bLogEnabled = 0;
char g_szLogPath[260] = "";

namespace nortw {

const char kLogFileName[] = "VelaTwain.log";

std::string FormatLogLine(const LogStamp& s, const char* pszText) {
    char szStamp[96];
    snprintf(szStamp, sizeof szStamp, "%4d%s%02d%s%02d%s%02d%s%02d%s%02d%s%03d%s%04d%s%04d",
             s.nYear, "-", s.nMonth, "-", s.nDay, "  ", s.nHour, ":", s.nMinute, ":", s.nSecond,
             ".", s.nMilliseconds, " PID#", static_cast<int>(s.dwProcessId), " TID#",
             static_cast<int>(s.dwThreadId));
    std::string line(szStamp);
    line += "    ";
    for (const char* p = pszText; *p; ++p) {
        if (*p == '\n') line += '\r';
        line += *p;
    }
    line += "\r\n";
    return line;
}

bool ComposeLogPath(const char* pszTempDir, char* pszOut, size_t nSize) {
    const size_t nDir = strlen(pszTempDir);
    const size_t nName = sizeof kLogFileName - 1;
    if (nSize == 0) return false;
    // The 1 is for the terminator: with the 13-character name, 260 bytes take a folder of up to
    // 246.
    if (nDir + nName + 1 > nSize) {
        pszOut[0] = '\0';
        return false;
    }
    // No separator is added, so the folder must end in one.
    memcpy(pszOut, pszTempDir, nDir);
    memcpy(pszOut + nDir, kLogFileName, nName + 1);
    return true;
}

}  // namespace nortw
