// The diagnostic log: one line per call into VelaTwain.log in the user's
// temporary folder, while the machine-wide switch is on.
#pragma once

#include <stdint.h>

extern int32_t g_bLogEnabled;   // tracing only while exactly 1
extern char g_szLogPath[260];   // empty until InitLog; empty when no room

// Appends one line; one comparison when tracing is off.
inline void WriteLog(const char* pszText) {
    extern void WriteLogLine(const char* pszText);
    if (g_bLogEnabled == 1 && pszText && *pszText) WriteLogLine(pszText);
}

// Builds the log path and reads the registry switch.
void InitLog();
