// The device search under a slow network: its window closed in the middle
// of a search again and again, and the dialog object destroyed while its
// search runs, as when the host destroys the interface. Nothing may hang or
// crash, every list the host filled is released exactly once, and the
// windows, threads and handles of the process are as many afterwards.
#include "discovery_fixture.h"

#include <memory>

#include "harness/counts.h"

namespace discovery {
namespace {

// What the process holds. GDI and USER objects only where the system reports
// them (Wine reports 0).
struct Census {
    int nWindows = 0;  // this thread's top-level and message-only windows
    int nThreads = 0;
    DWORD dwHandles = 0;
    DWORD dwGdi = 0, dwUser = 0;
};

BOOL CALLBACK CountWindow(HWND, LPARAM lParam) {
    ++*reinterpret_cast<int*>(lParam);
    return TRUE;
}

Census TakeCensus() {
    Census c;
    EnumThreadWindows(GetCurrentThreadId(), &CountWindow, reinterpret_cast<LPARAM>(&c.nWindows));
    for (HWND h = FindWindowExA(HWND_MESSAGE, nullptr, nullptr, nullptr); h;
         h = FindWindowExA(HWND_MESSAGE, h, nullptr, nullptr))
        if (GetWindowThreadProcessId(h, nullptr) == GetCurrentThreadId()) ++c.nWindows;
    c.nThreads = static_cast<int>(harness::CountProcessThreads());
    GetProcessHandleCount(GetCurrentProcess(), &c.dwHandles);
    c.dwGdi = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    c.dwUser = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
    return c;
}

void ExpectSameCensus(const Census& before, const Census& after) {
    EXPECT_EQ(after.nWindows, before.nWindows);
    EXPECT_EQ(after.nThreads, before.nThreads);
    EXPECT_EQ(after.dwHandles, before.dwHandles);
    EXPECT_EQ(after.dwGdi, before.dwGdi);
    EXPECT_EQ(after.dwUser, before.dwUser);
}

std::string Figures(const Census& c) {
    return "windows " + std::to_string(c.nWindows) + ", threads " + std::to_string(c.nThreads) + ", handles " +
           std::to_string(c.dwHandles) + ", gdi " + std::to_string(c.dwGdi) + ", user " + std::to_string(c.dwUser);
}

// Every list EnumScanners filled released exactly once.
void ExpectEveryListReleasedOnce(const sim::NetworkSearch& search, const sim::SimCore& core) {
    EXPECT_EQ(search.Running(), 0);
    EXPECT_EQ(search.Releases(), search.Searches());
    EXPECT_EQ(search.Unreleased(), 0);
    EXPECT_EQ(search.ReleasedTwice(), 0);
    EXPECT_EQ(search.RefilledUnreleased(), 0);
    EXPECT_EQ(search.MaxRunning(), 1) << "one search at a time";
    EXPECT_EQ(core.LiveEntries(), 0);
}

// Until a search is inside EnumScanners.
Step SearchRunning(const sim::NetworkSearch& search) {
    return [&search](HWND) { return search.Running() > 0; };
}

class DiscoveryStressTest : public DiscoveryTest {};

// Ends a hang and waits, without handling messages, until the search has
// returned: the dialog cannot start its next search meanwhile, so the next
// one hangs again.
void EndHangAndRearm(sim::NetworkSearch& search) {
    search.EndHang();
    while (search.Running() > 0) Sleep(1);
    search.SetOutcome(sim::SearchOutcome::Hangs);
}

// The window closed by a posted Cancel while EnumScanners is inside. Every
// other run leaves that search hanging, so the next run opens while the last
// search still runs, waits for it and then searches anew.
TEST_F(DiscoveryStressTest, PostedCancelInTheMiddleOfASearch1000Times) {
    m_search.SetOutcome(sim::SearchOutcome::Hangs);
    int nCancelledMidSearch = 0;
    auto cycle = [&](int i) {
        const long nSearchesBefore = m_search.Searches();
        const bool bLastStillRuns = m_search.Running() > 0;
        std::vector<Step> steps;
        if (bLastStillRuns) steps.push_back(Do([this](HWND) { EndHangAndRearm(m_search); }));
        steps.push_back([&, nSearchesBefore](HWND) { return m_search.Searches() > nSearchesBefore; });
        steps.push_back(Do([&](HWND hDlg) {
            if (m_search.Running() > 0) ++nCancelledMidSearch;
            PostMessageA(hDlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        }));
        const INT_PTR nResult = Run(std::move(steps));
        EXPECT_EQ(nResult, IDCANCEL);
        if (i % 2 == 0) EndHangAndRearm(m_search);
    };
    cycle(0);  // classes registered, the receiver made
    harness::Pump(50);
    const Census before = TakeCensus();
    nCancelledMidSearch = 0;
    const long nSearchesBefore = m_search.Searches();
    const DWORD dwStart = GetTickCount();
    for (int i = 1; i <= 1000 && !HasFatalFailure(); ++i) cycle(i);
    // The last search ends after its window; its result is dropped.
    m_search.EndHang();
    EXPECT_TRUE(harness::PumpUntil([this] { return m_search.Running() == 0; }));
    harness::Pump(50);
    const Census after = TakeCensus();
    printf("posted cancel: runs 1000, cancelled mid-search %d, searches %ld, releases %ld, released twice %ld, "
           "%lu ms; before: %s; after: %s\n",
           nCancelledMidSearch, m_search.Searches() - nSearchesBefore, m_search.Releases() - nSearchesBefore,
           m_search.ReleasedTwice(), static_cast<unsigned long>(GetTickCount() - dwStart), Figures(before).c_str(),
           Figures(after).c_str());
    RecordProperty("cancelled_mid_search", nCancelledMidSearch);
    EXPECT_EQ(nCancelledMidSearch, 1000);
    EXPECT_EQ(m_search.Searches() - nSearchesBefore, 1000);
    ExpectEveryListReleasedOnce(m_search, m_core);
    ExpectSameCensus(before, after);
    EXPECT_EQ(m_dlg.BusyState(), 0);
}

// A host window that must stay responsive while the dialog object waits for
// its search: it counts what it handles.
class HostWindow {
public:
    HostWindow() {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = &HostWindow::Proc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "DiscoveryStressHost";
        RegisterClassA(&wc);
        m_hWnd = CreateWindowExA(0, wc.lpszClassName, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                 wc.hInstance, nullptr);
    }
    ~HostWindow() {
        if (IsWindow(m_hWnd)) DestroyWindow(m_hWnd);
    }
    HWND Hwnd() const { return m_hWnd; }
    static inline volatile LONG s_nHandled = 0;

private:
    static LRESULT CALLBACK Proc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
        if (nMsg == WM_APP) {
            InterlockedIncrement(&s_nHandled);
            return 1;
        }
        return DefWindowProcA(hWnd, nMsg, wParam, lParam);
    }
    HWND m_hWnd;
};

// Sends to the host window from another thread, as a host's own worker
// does, while the UI thread waits in the dialog's destructor.
DWORD WINAPI SendToHost(LPVOID pParam) {
    DWORD_PTR nResult = 0;
    SendMessageTimeoutA(static_cast<HWND>(pParam), WM_APP, 0, 0, SMTO_NORMAL, 10000, &nResult);
    return static_cast<DWORD>(nResult);
}

// As the host destroying the interface while a search runs: the network
// dialog's window goes (and the modal search window it owns with it), then
// the dialog object is destroyed while its EnumScanners is still inside.
TEST_F(DiscoveryStressTest, DialogObjectDestroyedWhileItsSearchRuns100Times) {
    m_search.SetDelay(60);
    HostWindow host;
    ASSERT_TRUE(host.Hwnd());
    int nWaitedWhileRunning = 0, nSentThrough = 0;
    auto cycle = [&](bool bCount) {
        // The network dialog's window, owner of the modal search.
        HWND hOwner = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                      GetModuleHandleA(nullptr), nullptr);
        auto pDlg = std::make_unique<CMfpDiscovery>(nullptr);
        pDlg->SetScanCore(&m_core);
        ModalRun::Run(*pDlg, {SearchRunning(m_search), Do([hOwner](HWND) { DestroyWindow(hOwner); })}, hOwner);
        EXPECT_FALSE(IsWindow(hOwner));
        const bool bRunning = m_search.Running() > 0;
        // A host thread sends to the host window while the destructor waits.
        HANDLE hSender = CreateThread(nullptr, 0, &SendToHost, host.Hwnd(), 0, nullptr);
        Sleep(5);
        pDlg.reset();
        EXPECT_EQ(m_search.Running(), 0) << "the destructor returned before its search ended";
        const DWORD dwWait = WaitForSingleObject(hSender, 10000);
        DWORD dwSent = 0;
        GetExitCodeThread(hSender, &dwSent);
        CloseHandle(hSender);
        EXPECT_EQ(dwWait, WAIT_OBJECT_0);
        if (bCount) {
            if (bRunning) ++nWaitedWhileRunning;
            if (dwSent == 1) ++nSentThrough;
        }
    };
    cycle(false);
    harness::Pump(50);
    const Census before = TakeCensus();
    const DWORD dwStart = GetTickCount();
    for (int i = 0; i < 100 && !HasFatalFailure(); ++i) cycle(true);
    harness::Pump(50);
    const Census after = TakeCensus();
    printf("destroyed while searching: runs 100, destroyed mid-search %d, host sends answered %d, searches %ld, "
           "releases %ld, twice %ld, %lu ms; before: %s; after: %s\n",
           nWaitedWhileRunning, nSentThrough, m_search.Searches(), m_search.Releases(), m_search.ReleasedTwice(),
           static_cast<unsigned long>(GetTickCount() - dwStart), Figures(before).c_str(), Figures(after).c_str());
    RecordProperty("destroyed_mid_search", nWaitedWhileRunning);
    EXPECT_EQ(nWaitedWhileRunning, 100) << "each object was destroyed while its search ran";
    EXPECT_EQ(nSentThrough, 100) << "the host window answered every send during the wait";
    ExpectEveryListReleasedOnce(m_search, m_core);
    ExpectSameCensus(before, after);
}

int s_nTicks;
sim::NetworkSearch* s_pSearch;
void CALLBACK TickThenEndHang(HWND, UINT, UINT_PTR, DWORD) {
    if (++s_nTicks == 10) s_pSearch->EndHang();
}

// A search that hangs: the dialog goes at once, and its object waits for the
// host's call to return while the host's windows keep working.
TEST_F(DiscoveryStressTest, AHangingSearchLeavesTheHostResponsiveWhileTheObjectWaits) {
    m_search.SetOutcome(sim::SearchOutcome::Hangs);
    HostWindow host;
    auto pDlg = std::make_unique<CMfpDiscovery>(nullptr);
    pDlg->SetScanCore(&m_core);
    const INT_PTR nResult = ModalRun::Run(*pDlg, {SearchRunning(m_search), Do([](HWND hDlg) {
                                                      PostMessageA(hDlg, WM_COMMAND, IDCANCEL, 0);
                                                  })});
    EXPECT_EQ(nResult, IDCANCEL);
    ASSERT_EQ(m_search.Running(), 1);
    // While the destructor waits, a timer of the host's ticks; after a few
    // ticks it lets the hang end.
    s_nTicks = 0;
    s_pSearch = &m_search;
    const UINT_PTR nTimer = SetTimer(nullptr, 0, 20, &TickThenEndHang);
    const LONG nHandledBefore = HostWindow::s_nHandled;
    PostMessageA(host.Hwnd(), WM_APP, 0, 0);
    pDlg.reset();
    KillTimer(nullptr, nTimer);
    EXPECT_GE(s_nTicks, 10);
    EXPECT_EQ(HostWindow::s_nHandled, nHandledBefore + 1);
    ExpectEveryListReleasedOnce(m_search, m_core);
}

}  // namespace
}  // namespace discovery
