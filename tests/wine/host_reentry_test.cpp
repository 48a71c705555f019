// A host that calls back into the interface from inside the module's own
// calls: DestroyUIInstance from inside the scan, close and cancel callbacks
// (modeless and modal), the cancel question and a notice shown for a status
// report; the job ended from inside the cancel callback, and a whole network
// job reported from inside the send callback. Each row runs
// twice: through the loaded DLL, and through the module's code linked into
// this program, whose freed memory is poisoned and held back from reuse, so
// that an object used after it was freed calls through a vtable of 0xDD
// bytes and ends the program. Afterwards no window, GDI object or deferred
// delete is left, the dialog object is freed once the outer call has
// returned, and a fresh interface runs a job and closes.
#include <windows.h>

#include <gtest/gtest.h>
#include <malloc.h>
#include <stdlib.h>
#include <string.h>

#include <functional>
#include <new>
#include <string>
#include <vector>

#include "harness/answerer.h"
#include "harness/close_wait.h"
#include "harness/counts.h"
#include "harness/harness.h"
#include "harness/robot.h"
#include "host/twain_gui_impl.h"
#include "nortw_record.h"
#include "resources/resource.h"
#include "sim/sim.h"
#include "win/deferred_delete.h"

// --- A heap that poisons what is freed ---------------------------------------

namespace {

constexpr LONG kQuarantine = 4096;
void* volatile g_quarantine[kQuarantine] = {};
volatile LONG g_nNextSlot = 0;
// The dialog object of the interface under test; set when it is freed.
void* volatile g_pWatched = nullptr;
volatile bool g_bWatchedFreed = false;

void Retire(void* p) noexcept {
    if (!p) return;
    if (p == g_pWatched) g_bWatchedFreed = true;
    memset(p, 0xDD, _msize(p));
    const LONG nSlot = static_cast<LONG>(static_cast<ULONG>(InterlockedIncrement(&g_nNextSlot)) % kQuarantine);
    if (void* pOld = InterlockedExchangePointer(const_cast<void**>(&g_quarantine[nSlot]), p)) free(pOld);
}

void* Allocate(size_t n) noexcept {
    return malloc(n ? n : 1);
}

}  // namespace

void* operator new(size_t n) {
    if (void* p = Allocate(n)) return p;
    throw std::bad_alloc();
}
void* operator new[](size_t n) {
    return operator new(n);
}
void* operator new(size_t n, const std::nothrow_t&) noexcept {
    return Allocate(n);
}
void* operator new[](size_t n, const std::nothrow_t&) noexcept {
    return Allocate(n);
}
void operator delete(void* p) noexcept {
    Retire(p);
}
void operator delete[](void* p) noexcept {
    Retire(p);
}
void operator delete(void* p, size_t) noexcept {
    Retire(p);
}
void operator delete[](void* p, size_t) noexcept {
    Retire(p);
}

namespace {

constexpr DWORD kUserData = 0x5EE1;

enum class Kind { Local, Network };
enum class Through { Dll, Linked };

BOOL CALLBACK FindJobWindowProc(HWND h, LPARAM l) {
    if (GetDlgItem(h, IDC_INDICATOR_PROGRESS) || (GetDlgItem(h, IDC_STATUS_LINE) && GetDlgItem(h, IDC_STATUS_STEPS))) {
        *reinterpret_cast<HWND*>(l) = h;
        return FALSE;
    }
    return TRUE;
}

// The local dialog's progress indicator or the network job's status window.
HWND JobWindow() {
    HWND h = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), &FindJobWindowProc, reinterpret_cast<LPARAM>(&h));
    return h;
}

// One thread timer that runs an action once, inside whatever modal loop is
// running when it fires.
class Soon {
public:
    explicit Soon(std::function<void()> action) {
        s_action = std::move(action);
        SetTimer(nullptr, 0, 20, &Soon::Fire);
    }

private:
    static void CALLBACK Fire(HWND, UINT, UINT_PTR nId, DWORD) {
        KillTimer(nullptr, nId);
        std::function<void()> action = std::move(s_action);
        s_action = nullptr;
        if (action) action();
    }
    static inline std::function<void()> s_action;
};

// What a row works with: the interface of one kind, shown modeless.
class Host {
public:
    Host(const harness::Module& module, Kind kind, Through through)
        : m_module(module),
          m_kind(kind),
          m_through(through),
          m_session(sim::TypicalRecord(), kind == Kind::Network ? sim::NetworkCore() : sim::TypicalCore(),
                    kUserData) {
        if (kind == Kind::Network) m_session.Settings().pDevice = m_session.Core().NetworkDevice(0);
        const bool bNetwork = kind == Kind::Network;
        if (through == Through::Dll) {
            m_pGui = module.Create(bNetwork);
        } else {
            auto* pImpl = new CTwainGUIImpl(bNetwork);
            g_pWatched = pImpl->Dialog();
            g_bWatchedFreed = false;
            m_pGui = pImpl;
        }
    }
    ~Host() {
        sim::Callbacks().onEvent = nullptr;
        Destroy();
        g_pWatched = nullptr;
    }
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    bool Show() {
        if (!m_pGui) return false;
        m_session.HandOver(m_pGui);
        m_pGui->ShowUI(FALSE, FALSE, nullptr);
        if (!m_pGui) return false;  // destroyed from inside ShowUI
        m_hDlg = m_pGui->GetWindowHandle();
        return m_hDlg && IsWindow(m_hDlg);
    }
    // Shown modal: inLoop runs from a timer inside the dialog's own loop,
    // with Dlg() set; ShowUI returns when the dialog has closed.
    void ShowModal(std::function<void()> inLoop) {
        if (!m_pGui) return;
        m_session.HandOver(m_pGui);
        Soon([this, inLoop] {
            if (m_pGui) m_hDlg = m_pGui->GetWindowHandle();
            inLoop();
        });
        m_bModal = true;
        CTwainGUI* pGui = m_pGui;
        pGui->ShowUI(FALSE, TRUE, nullptr);
    }
    // DestroyUIInstance as the host calls it; the linked module's code runs
    // what the export runs.
    void Destroy() {
        CTwainGUI* pGui = m_pGui;
        m_pGui = nullptr;
        if (!pGui) return;
        if (m_through == Through::Dll)
            m_module.Destroy(pGui);
        else
            pGui->DeletingDtor(1);
    }
    CTwainGUI* Gui() const { return m_pGui; }
    harness::HostSession& Session() { return m_session; }
    bool Modal() const { return m_bModal; }
    HWND Dlg() const { return m_hDlg; }
    Kind GetKind() const { return m_kind; }
    Through GetThrough() const { return m_through; }
    // Scan or Send; true when the host's scan callback was called.
    bool PressScan() {
        const size_t nScans = sim::Callbacks().Count(sim::CallbackKind::Scan);
        SendDlgItemMessageW(m_hDlg, m_kind == Kind::Network ? IDC_NET_SEND : IDOK, BM_CLICK, 0, 0);
        return sim::Callbacks().Count(sim::CallbackKind::Scan) > nScans;
    }
    std::vector<sim::StatusStep> Sequence() const {
        return m_kind == Kind::Network ? sim::NetworkScanSequence() : sim::LocalScanSequence();
    }
    void Report(std::initializer_list<sim::StatusStep> steps) {
        for (const sim::StatusStep& s : steps)
            if (m_pGui) m_pGui->UpdateScanStatus(s.nStatus, s.nValue);
    }
    void ReportAll() {
        for (const sim::StatusStep& s : Sequence())
            if (m_pGui) m_pGui->UpdateScanStatus(s.nStatus, s.nValue);
    }
    // The Cancel button of the job's window; the network job asks first.
    void PressJobCancel() {
        HWND hJob = JobWindow();
        ASSERT_TRUE(hJob) << "no job window open";
        SendDlgItemMessageW(hJob, IDCANCEL, BM_CLICK, 0, 0);
    }

private:
    const harness::Module& m_module;
    Kind m_kind;
    Through m_through;
    harness::HostSession m_session;
    CTwainGUI* m_pGui = nullptr;
    HWND m_hDlg = nullptr;
    bool m_bModal = false;
};

struct Reentry {
    const char* pszName;
    Kind kind;
    bool bDestroys;  // the interface is gone when the row has run
    std::function<void(Host&, harness::BoxAnswerer&)> run;
    bool bShowsItself = false;  // the row calls ShowUI (the fixture does otherwise)
};

// The host destroys the interface from inside a call of the module: nothing
// of the dialog's window is left by the time the destroy returns, and the
// dialog object lives on until that call has returned.
void DestroyNow(Host& host) {
    const HWND hDlg = host.Dlg();
    host.Destroy();
    // A modal dialog's window is ended instead and goes with its loop.
    if (!host.Modal()) {
        EXPECT_FALSE(IsWindow(hDlg)) << "the window goes with the interface";
    }
    if (host.GetThrough() == Through::Linked) {
        EXPECT_FALSE(g_bWatchedFreed) << "the dialog object was freed under the module's running call";
    }
}

// The host destroys the interface from its close callback, called because
// the dialog cannot be shown: the local dialog finds no scanner, the network
// dialog's remembered device stays unreachable and the user gives up.
void DestroyFromCloseCallbackWhenNotShown(Host& host, harness::BoxAnswerer& boxes) {
    if (host.GetKind() == Kind::Local) {
        host.Session().Core().Config().nDefaultLocal = -1;
    } else {
        host.Session().Settings().pDevice = nullptr;
        harness::RegWriteString(HKEY_CURRENT_USER, harness::kProductKey, "LastDevice", sim::kUnreachableDevice);
        boxes.Handle("Das Gerät ist nicht online.", [](HWND hWnd, const harness::SeenBox&) {
            PostMessageA(hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        });
        boxes.Answer("wirklich abbrechen", IDYES);
    }
    sim::Callbacks().onEvent = [&host](const sim::CallbackEvent& e) {
        if (e.kind == sim::CallbackKind::Close) DestroyNow(host);
    };
    EXPECT_FALSE(host.Show());
    EXPECT_EQ(sim::Callbacks().Count(sim::CallbackKind::Close), 1u);
}

// The host destroys the interface from its close callback, called by the
// dialog's Close button.
void DestroyFromCloseCallback(Host& host, harness::BoxAnswerer&) {
    sim::Callbacks().onEvent = [&host](const sim::CallbackEvent& e) {
        if (e.kind == sim::CallbackKind::Close) DestroyNow(host);
    };
    SendDlgItemMessageW(host.Dlg(), IDCANCEL, BM_CLICK, 0, 0);
    EXPECT_EQ(sim::Callbacks().Count(sim::CallbackKind::Close), 1u);
}

void DestroyFromScanCallback(Host& host, harness::BoxAnswerer&) {
    sim::Callbacks().onEvent = [&host](const sim::CallbackEvent& e) {
        if (e.kind == sim::CallbackKind::Scan) DestroyNow(host);
    };
    EXPECT_TRUE(host.PressScan());
}

void DestroyWithJobOpenFromScanCallback(Host& host, harness::BoxAnswerer&) {
    sim::Callbacks().onEvent = [&host](const sim::CallbackEvent& e) {
        if (e.kind != sim::CallbackKind::Scan) return;
        host.Report({{OPENSTATUS, 0}, {WAITING, 3}});
        EXPECT_TRUE(JobWindow());
        DestroyNow(host);
    };
    EXPECT_TRUE(host.PressScan());
}

void DestroyFromCancelCallback(Host& host, harness::BoxAnswerer& boxes) {
    boxes.Answer("wirklich abbrechen", IDYES);
    ASSERT_TRUE(host.PressScan());
    host.Report({{OPENSTATUS, 0}, {WAITING, 3}, {DATAPERCENT, 20}});
    sim::Callbacks().onEvent = [&host](const sim::CallbackEvent& e) {
        if (e.kind == sim::CallbackKind::Cancel) DestroyNow(host);
    };
    host.PressJobCancel();
    EXPECT_EQ(sim::Callbacks().Count(sim::CallbackKind::Cancel), 1u);
}

// A modal dialog: Scan or Send pressed inside its loop, the host destroys
// the interface from the scan callback; the loop ends and ShowUI returns.
void ModalDestroyFromScanCallback(Host& host, harness::BoxAnswerer&) {
    sim::Callbacks().onEvent = [&host](const sim::CallbackEvent& e) {
        if (e.kind == sim::CallbackKind::Scan) DestroyNow(host);
    };
    bool bPressed = false;
    host.ShowModal([&host, &bPressed] {
        ASSERT_TRUE(IsWindow(host.Dlg()));
        bPressed = host.PressScan();
        // An interface still there would keep ShowUI from returning.
        if (host.Gui()) {
            ADD_FAILURE() << "the scan callback was not called";
            host.Destroy();
        }
    });
    EXPECT_TRUE(bPressed);
}

// The host's timer destroys the interface while the failure dialog for the
// unreachable remembered device is open at start; the user then asks to try
// again. The module must not call the host's scan core or callbacks any more,
// nor open a window for the destroyed interface.
void DestroyWhileFailureDialogOpen(Host& host, harness::BoxAnswerer& boxes) {
    host.Session().Settings().pDevice = nullptr;
    harness::RegWriteString(HKEY_CURRENT_USER, harness::kProductKey, "LastDevice", sim::kUnreachableDevice);
    size_t nOpensAtDestroy = 0, nCallbacksAtDestroy = 0;
    int nFailures = 0;
    boxes.Handle("Das Gerät ist nicht online.", [&](HWND hFailure, const harness::SeenBox&) {
        if (++nFailures > 1) {
            // Shown again after the destroy: give up, or the test would hang.
            PostMessageA(hFailure, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            return;
        }
        Soon([&, hFailure] {
            nOpensAtDestroy = host.Session().Core().CountCalls("OpenDevice");
            nCallbacksAtDestroy = sim::Callbacks().events.size();
            DestroyNow(host);
            // The user, slower than the host, asks to try again.
            if (IsWindow(hFailure)) PostMessageA(hFailure, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        });
    });
    boxes.Answer("wirklich abbrechen", IDYES);
    EXPECT_FALSE(host.Show());
    EXPECT_EQ(host.Gui(), nullptr);
    EXPECT_EQ(nFailures, 1) << "the failure dialog came back for a destroyed interface";
    EXPECT_EQ(host.Session().Core().CountCalls("OpenDevice"), nOpensAtDestroy) << "the core was called after the destroy";
    EXPECT_EQ(sim::Callbacks().events.size(), nCallbacksAtDestroy) << "a callback was made after the destroy";
}

// The host's timer fires while the network job's cancel question is open.
void DestroyWhileCancelQuestionOpen(Host& host, harness::BoxAnswerer& boxes) {
    boxes.Handle("wirklich abbrechen", [&host](HWND hBox, const harness::SeenBox&) {
        Soon([&host, hBox] {
            DestroyNow(host);
            if (IsWindow(hBox)) PostMessageA(hBox, WM_COMMAND, MAKEWPARAM(IDYES, BN_CLICKED), 0);
        });
    });
    ASSERT_TRUE(host.PressScan());
    host.Report({{OPENSTATUS, 0}, {WAITING, 3}});
    host.PressJobCancel();
    EXPECT_EQ(host.Gui(), nullptr);
}

// The host's timer fires while the notice of a status report is open.
void DestroyWhileNoticeOpen(Host& host, harness::BoxAnswerer& boxes) {
    bool bSeen = false;
    boxes.Handle("", [&host, &bSeen](HWND hBox, const harness::SeenBox& box) {
        if (!box.bMessageBox) return;
        bSeen = true;
        Soon([&host, hBox] {
            DestroyNow(host);
            if (IsWindow(hBox)) PostMessageA(hBox, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        });
    });
    ASSERT_TRUE(host.PressScan());
    host.Report({{OPENSTATUS, 0}, {WAITING, 3}, {COMMERROR, 0}});
    EXPECT_TRUE(bSeen);
    EXPECT_EQ(host.Gui(), nullptr);
    // A host that goes on reporting has no interface left to call.
}

// A host that ends the job from inside its cancel callback: CANCELED and
// CLOSESTATUS reported before the callback returns to the job's window.
void JobEndedInsideCancelCallback(Host& host, harness::BoxAnswerer& boxes) {
    boxes.Answer("wirklich abbrechen", IDYES);
    ASSERT_TRUE(host.PressScan());
    host.Report({{OPENSTATUS, 0}, {WAITING, 3}, {DATAPERCENT, 20}});
    sim::Callbacks().onEvent = [&host](const sim::CallbackEvent& e) {
        if (e.kind == sim::CallbackKind::Cancel) host.Report({{CANCELED, 0}, {CLOSESTATUS, 0}});
    };
    host.PressJobCancel();
    sim::Callbacks().onEvent = nullptr;
    harness::PumpPending();
    EXPECT_EQ(sim::Callbacks().Count(sim::CallbackKind::Cancel), 1u);
    EXPECT_FALSE(JobWindow()) << "the job's window stays after CLOSESTATUS";
    EXPECT_TRUE(IsWindowEnabled(host.Dlg()));
    if (host.GetThrough() == Through::Linked) {
        EXPECT_EQ(nortw::win::PendingDeletes(), 0);
    }
}

// A host that closes the window from inside the scan callback and shows
// the dialog again once it has ended the job.
void CloseDialogFromScanCallback(Host& host, harness::BoxAnswerer&) {
    sim::Callbacks().onEvent = [&host](const sim::CallbackEvent& e) {
        if (e.kind == sim::CallbackKind::Scan) {
            EXPECT_TRUE(host.Gui()->CloseDialog());
        }
    };
    const HWND hOld = host.Dlg();
    EXPECT_TRUE(host.PressScan());
    sim::Callbacks().onEvent = nullptr;
    EXPECT_FALSE(IsWindow(hOld));
    host.ReportAll();
    ASSERT_TRUE(host.Show());
    EXPECT_TRUE(IsWindowEnabled(host.Dlg()));
    EXPECT_TRUE(host.PressScan());
    host.ReportAll();
    EXPECT_TRUE(IsWindowEnabled(host.Dlg()));
    EXPECT_FALSE(JobWindow());
}

// A host that runs the whole network job inside the scan callback.
void WholeJobInsideScanCallback(Host& host, harness::BoxAnswerer&) {
    sim::Callbacks().onEvent = [&host](const sim::CallbackEvent& e) {
        if (e.kind == sim::CallbackKind::Scan) host.ReportAll();
    };
    EXPECT_TRUE(host.PressScan());
    sim::Callbacks().onEvent = nullptr;
    harness::PumpPending();
    EXPECT_TRUE(IsWindowEnabled(host.Dlg())) << "the job ended inside the callback";
    EXPECT_FALSE(JobWindow());
}

const std::vector<Reentry>& Rows() {
    static const std::vector<Reentry> rows = {
        {"LocalDestroyFromInsideTheCloseCallbackWhenNoScannerIsFound", Kind::Local, true,
         &DestroyFromCloseCallbackWhenNotShown, true},
        {"LocalDestroyFromInsideTheCloseCallbackOfTheCloseButton", Kind::Local, true, &DestroyFromCloseCallback},
        {"LocalDestroyFromInsideTheScanCallback", Kind::Local, true, &DestroyFromScanCallback},
        {"LocalDestroyWithTheIndicatorOpenFromInsideTheScanCallback", Kind::Local, true,
         &DestroyWithJobOpenFromScanCallback},
        {"LocalDestroyFromInsideTheCancelCallback", Kind::Local, true, &DestroyFromCancelCallback},
        {"LocalDestroyWhileANoticeOfAStatusReportIsOpen", Kind::Local, true, &DestroyWhileNoticeOpen},
        {"NetworkDestroyFromInsideTheCloseCallbackWhenTheUserGivesUpTheDevice", Kind::Network, true,
         &DestroyFromCloseCallbackWhenNotShown, true},
        {"NetworkDestroyWhileTheFailureDialogIsOpenAtStart", Kind::Network, true, &DestroyWhileFailureDialogOpen,
         true},
        {"NetworkDestroyFromInsideTheCloseCallbackOfTheCloseButton", Kind::Network, true, &DestroyFromCloseCallback},
        {"NetworkDestroyFromInsideTheSendCallback", Kind::Network, true, &DestroyFromScanCallback},
        {"NetworkDestroyWithTheStatusWindowOpenFromInsideTheSendCallback", Kind::Network, true,
         &DestroyWithJobOpenFromScanCallback},
        {"NetworkDestroyFromInsideTheCancelCallback", Kind::Network, true, &DestroyFromCancelCallback},
        {"NetworkDestroyWhileTheCancelQuestionIsOpen", Kind::Network, true, &DestroyWhileCancelQuestionOpen},
        {"NetworkDestroyWhileANoticeOfAStatusReportIsOpen", Kind::Network, true, &DestroyWhileNoticeOpen},
        {"LocalModalDestroyFromInsideTheScanCallback", Kind::Local, true, &ModalDestroyFromScanCallback, true},
        {"NetworkModalDestroyFromInsideTheSendCallback", Kind::Network, true, &ModalDestroyFromScanCallback, true},
        {"LocalJobEndedFromInsideTheCancelCallback", Kind::Local, false, &JobEndedInsideCancelCallback},
        {"NetworkJobEndedFromInsideTheCancelCallback", Kind::Network, false, &JobEndedInsideCancelCallback},
        {"LocalCloseDialogFromInsideTheScanCallbackThenShowAgain", Kind::Local, false, &CloseDialogFromScanCallback},
        {"NetworkCloseDialogFromInsideTheSendCallbackThenShowAgain", Kind::Network, false,
         &CloseDialogFromScanCallback},
        {"NetworkWholeJobReportedFromInsideTheSendCallback", Kind::Network, false, &WholeJobInsideScanCallback},
    };
    return rows;
}

struct Param {
    size_t nRow;
    Through through;
};

std::vector<Param> Params() {
    std::vector<Param> v;
    for (size_t i = 0; i < Rows().size(); ++i)
        for (Through t : {Through::Dll, Through::Linked}) v.push_back({i, t});
    return v;
}

std::string ParamName(const ::testing::TestParamInfo<Param>& info) {
    return std::string(Rows()[info.param.nRow].pszName) + (info.param.through == Through::Dll ? "ThroughTheDll" : "Linked");
}

class HostReentryTest : public harness::ModuleTest, public ::testing::WithParamInterface<Param> {
protected:
    void SetUp() override {
        harness::ModuleTest::SetUp();
        ASSERT_TRUE(harness::SkipCloseWait(module().Handle()));
        // The linked code imports Sleep through this program.
        ASSERT_TRUE(harness::SkipCloseWait(GetModuleHandleA(nullptr)));
        // What the first dialog of each kind loads once for every later one.
        for (Kind kind : {Kind::Local, Kind::Network}) UseHealthy(kind);
        harness::SettleMessageBoxObjects();
        SettleFailureDialogObjects();
        sim::Callbacks().Clear();
    }

    // The system keeps what the first failure dialog ended from outside its
    // own buttons creates (seven GDI objects under Wine, once per process;
    // a second and third run of the row leave nothing): that row once.
    void SettleFailureDialogObjects() {
        harness::BoxAnswerer boxes;
        Host host(module(), Kind::Network, GetParam().through);
        DestroyWhileFailureDialogOpen(host, boxes);
        harness::RegDeleteKeyTree(HKEY_CURRENT_USER, harness::kProductKey);
        harness::PumpPending();
    }

    // A fresh interface: a job and Close, as ever.
    void UseHealthy(Kind kind) {
        harness::BoxAnswerer boxes;
        Host host(module(), kind, GetParam().through);
        ASSERT_TRUE(host.Show());
        const size_t nCloses = sim::Callbacks().Count(sim::CallbackKind::Close);
        EXPECT_TRUE(host.PressScan());
        host.ReportAll();
        EXPECT_TRUE(IsWindowEnabled(host.Dlg()));
        SendDlgItemMessageW(host.Dlg(), IDCANCEL, BM_CLICK, 0, 0);
        EXPECT_EQ(sim::Callbacks().Count(sim::CallbackKind::Close), nCloses + 1);
        host.Gui()->CloseDialog();
        host.Destroy();
        harness::PumpPending();
    }
};

TEST_P(HostReentryTest, DefinedOutcomeNothingLeftNextUseWorks) {
    const Reentry& row = Rows()[GetParam().nRow];
    const size_t nWindows = harness::CountThreadWindows();
    const size_t nGdi = harness::CountGdiObjects();
    {
        harness::BoxAnswerer boxes;
        Host host(module(), row.kind, GetParam().through);
        if (!row.bShowsItself) {
            ASSERT_TRUE(host.Show());
        }
        row.run(host, boxes);
        const HWND hDlg = host.Dlg();
        sim::Callbacks().onEvent = nullptr;
        harness::PumpPending();
        if (row.bDestroys) {
            EXPECT_EQ(host.Gui(), nullptr);
            EXPECT_FALSE(IsWindow(hDlg));
            EXPECT_FALSE(JobWindow()) << "the job's window goes with the dialog";
            if (GetParam().through == Through::Linked) {
                // The outer call has returned: nothing waits any more.
                EXPECT_EQ(nortw::win::PendingDeletes(), 0);
                EXPECT_TRUE(g_bWatchedFreed) << "the dialog object outlived the call that destroyed it";
            }
        } else {
            SendDlgItemMessageW(hDlg, IDCANCEL, BM_CLICK, 0, 0);
            EXPECT_GE(sim::Callbacks().Count(sim::CallbackKind::Close), 1u);
        }
    }
    harness::PumpPending();
    EXPECT_EQ(harness::CountThreadWindows(), nWindows) << "a window was left behind";
    EXPECT_EQ(harness::CountGdiObjects(), nGdi);
    if (GetParam().through == Through::Linked) {
        EXPECT_EQ(nortw::win::PendingDeletes(), 0);
    }
    sim::Callbacks().Clear();
    UseHealthy(row.kind);
    EXPECT_EQ(harness::CountThreadWindows(), nWindows);
    EXPECT_EQ(harness::CountGdiObjects(), nGdi);
}

INSTANTIATE_TEST_SUITE_P(Each, HostReentryTest, ::testing::ValuesIn(Params()), ParamName);

}  // namespace
