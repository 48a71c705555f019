#include "harness/case_timeout.h"

#include <windows.h>

#include <stdio.h>
#include <stdlib.h>

#include <string>

namespace harness {
namespace {

// Exit status of a program ended by the watchdog (as timeout(1) reports).
constexpr UINT kTimedOutExit = 124;

class CaseWatchdog : public ::testing::EmptyTestEventListener {
public:
    explicit CaseWatchdog(unsigned nSeconds) : m_dwLimitMs(nSeconds * 1000u) {
        InitializeCriticalSection(&m_cs);
        m_hChange = CreateEventW(nullptr, FALSE, FALSE, nullptr);
        m_hThread = CreateThread(nullptr, 0, &CaseWatchdog::Run, this, 0, nullptr);
    }
    // Never destroyed: gtest deletes its listeners at exit while the thread
    // may still wait, so the watchdog lives as long as the process.

    void OnTestStart(const ::testing::TestInfo& info) override {
        EnterCriticalSection(&m_cs);
        m_strCase = std::string(info.test_suite_name()) + "." + info.name();
        m_bRunning = true;
        LeaveCriticalSection(&m_cs);
        SetEvent(m_hChange);
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        EnterCriticalSection(&m_cs);
        m_bRunning = false;
        LeaveCriticalSection(&m_cs);
        SetEvent(m_hChange);
    }

private:
    static DWORD WINAPI Run(void* p) {
        static_cast<CaseWatchdog*>(p)->Watch();
        return 0;
    }
    void Watch() {
        for (;;) {
            EnterCriticalSection(&m_cs);
            const bool bRunning = m_bRunning;
            LeaveCriticalSection(&m_cs);
            // Each start or end of a case restarts the wait.
            if (WaitForSingleObject(m_hChange, bRunning ? m_dwLimitMs : INFINITE) != WAIT_TIMEOUT) continue;
            EnterCriticalSection(&m_cs);
            const std::string strCase = m_strCase;
            const bool bStill = m_bRunning;
            LeaveCriticalSection(&m_cs);
            if (!bStill) continue;
            char szLine[512];
            snprintf(szLine, sizeof szLine, "\n[  TIMEOUT ] %s ran longer than %lu s: ended\n", strCase.c_str(),
                     static_cast<unsigned long>(m_dwLimitMs / 1000u));
            fputs(szLine, stdout);
            fflush(stdout);
            fputs(szLine, stderr);
            fflush(stderr);
            // Not ExitProcess: the case's thread may hold locks that the
            // process's exit handlers would wait for.
            TerminateProcess(GetCurrentProcess(), kTimedOutExit);
        }
    }

    const DWORD m_dwLimitMs;
    CRITICAL_SECTION m_cs;
    HANDLE m_hChange = nullptr;
    HANDLE m_hThread = nullptr;
    std::string m_strCase;
    bool m_bRunning = false;
};

// gtest owns the listener it is given; this one forwards to the watchdog,
// which must outlive gtest's teardown.
class Forwarder : public ::testing::EmptyTestEventListener {
public:
    explicit Forwarder(CaseWatchdog* pDog) : m_pDog(pDog) {}
    void OnTestStart(const ::testing::TestInfo& info) override { m_pDog->OnTestStart(info); }
    void OnTestEnd(const ::testing::TestInfo& info) override { m_pDog->OnTestEnd(info); }

private:
    CaseWatchdog* m_pDog;
};

}  // namespace

unsigned CaseTimeoutSeconds(unsigned nDefault) {
    const char* psz = getenv("NORTW_CASE_TIMEOUT");
    if (!psz || !*psz) return nDefault;
    char* pEnd = nullptr;
    const unsigned long n = strtoul(psz, &pEnd, 10);
    return (*pEnd == '\0' && n > 0 && n < 24ul * 3600ul) ? static_cast<unsigned>(n) : nDefault;
}

void InstallCaseTimeout(unsigned nSeconds) {
    static CaseWatchdog* const pDog = new CaseWatchdog(nSeconds);
    ::testing::UnitTest::GetInstance()->listeners().Append(new Forwarder(pDog));
}

}  // namespace harness
