// A host that breaks the rules of the status reports or calls the interface
// at the wrong moment. Each case has a defined outcome: no crash, no window
// left stuck, the dialog usable once the host closes the job, and Close
// still reaching the host's close callback.
#include <windows.h>

#include <gtest/gtest.h>

#include <limits.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "harness/answerer.h"
#include "harness/close_wait.h"
#include "harness/counts.h"
#include "harness/harness.h"
#include "harness/robot.h"
#include "nortw_record.h"
#include "resources/resource.h"
#include "sim/sim.h"

namespace {

constexpr DWORD kUserData = 0xBAD0;

struct Misbehaviour {
    const char* pszName;
    // Runs after Scan was pressed and the host was called.
    std::function<void(CTwainGUI*, harness::HostSession&)> act;
};

void Report(CTwainGUI* ui, std::initializer_list<sim::StatusStep> steps) {
    for (const sim::StatusStep& s : steps) ui->UpdateScanStatus(s.nStatus, s.nValue);
}

const std::vector<Misbehaviour>& Cases() {
    static const std::vector<Misbehaviour> cases = {
        {"CloseWithoutOpen", [](CTwainGUI* ui, harness::HostSession&) { Report(ui, {{CLOSESTATUS, 0}}); }},
        {"ProgressAfterClose",
         [](CTwainGUI* ui, harness::HostSession&) {
             Report(ui, {{OPENSTATUS, 0}, {WAITING, 0}, {CLOSESTATUS, 0}, {DATAPERCENT, 50}, {RECEIVING, 0},
                         {JOBEND, 0}});
         }},
        {"SecondOpen",
         [](CTwainGUI* ui, harness::HostSession&) {
             Report(ui, {{OPENSTATUS, 0}, {WAITING, 0}, {OPENSTATUS, 0}, {WAITING, 0}, {DATAPERCENT, 30}});
         }},
        {"UnknownCodes",
         [](CTwainGUI* ui, harness::HostSession&) {
             Report(ui, {{OPENSTATUS, 0}, {9999, 1}, {-5, 0}, {INT_MAX, INT_MAX}, {INT_MIN, INT_MIN}});
         }},
        {"HugeAndNegativeValues",
         [](CTwainGUI* ui, harness::HostSession&) {
             Report(ui, {{OPENSTATUS, 0}, {WAITING, INT_MIN}, {DATAPERCENT, INT_MAX}, {DATAPERCENT, -1},
                         {DATAPERCENT, INT_MIN}, {DATAPERCENT, 101}, {JOBSTART, INT_MAX}});
         }},
        {"ReportsBeforeOpen",
         [](CTwainGUI* ui, harness::HostSession&) {
             Report(ui, {{WAITING, 5}, {DATAPERCENT, 10}, {RECEIVING, 0}, {CANCELED, 0}, {RECEIVED, 0}});
             EXPECT_FALSE(IsWindowEnabled(ui->GetWindowHandle())) << "the job is not over";
         }},
        // Each notice is answered; the job goes on, so the dialog stays
        // disabled although a box enables its owner when it closes.
        {"NoticesDuringAJob",
         [](CTwainGUI* ui, harness::HostSession&) {
             Report(ui, {{OPENSTATUS, 0}, {WAITING, 0}});
             for (int nCode : {COMMERROR, SCANCOMMERROR, BANKNOTE, SCANNERBUSY}) {
                 ui->UpdateScanStatus(nCode, 0);
                 EXPECT_FALSE(IsWindowEnabled(ui->GetWindowHandle())) << "after code " << nCode;
             }
         }},
        {"ShowUITwice",
         [](CTwainGUI* ui, harness::HostSession&) {
             const HWND hBefore = ui->GetWindowHandle();
             ui->ShowUI(FALSE, FALSE, nullptr);
             EXPECT_EQ(ui->GetWindowHandle(), hBefore);
         }},
        {"SetScanSettingsDuringAJob",
         [](CTwainGUI* ui, harness::HostSession& host) {
             Report(ui, {{OPENSTATUS, 0}, {WAITING, 0}});
             ui->SetScanSettings(host.Record().get());
             Report(ui, {{DATAPERCENT, 40}});
         }},
    };
    return cases;
}

// The same host faults against either dialog: the local one scans with its
// Scan button, the network one sends with Send (its device handed in with
// the record).
struct DialogKind {
    bool bNetwork;
    int nScanButton;
    std::vector<sim::StatusStep> (*pfnSequence)();
};

std::vector<sim::StatusStep> LocalJob() { return sim::LocalScanSequence(); }
std::vector<sim::StatusStep> NetworkJob() { return sim::NetworkScanSequence(); }

const DialogKind kLocal{false, IDOK, &LocalJob};
const DialogKind kNetwork{true, IDC_NET_SEND, &NetworkJob};

struct Row {
    size_t nCase;
    const DialogKind* pKind;
};

std::vector<Row> RowsFor(const DialogKind& kind) {
    std::vector<Row> rows;
    for (size_t i = 0; i < Cases().size(); ++i) rows.push_back({i, &kind});
    return rows;
}

// The module under test, with the local dialog's three-second wait after a
// job's end skipped: every fixture here runs many jobs.
class QuickCloseTest : public harness::ModuleTest {
protected:
    void SetUp() override {
        harness::ModuleTest::SetUp();
        ASSERT_TRUE(harness::SkipCloseWait(module().Handle()));
    }
};

class MisbehavingHostTest : public QuickCloseTest, public ::testing::WithParamInterface<Row> {};

std::string CaseName(const ::testing::TestParamInfo<Row>& info) { return Cases()[info.param.nCase].pszName; }

TEST_P(MisbehavingHostTest, EndsUsableAndCloses) {
    harness::BoxAnswerer boxes;
    const DialogKind& kind = *GetParam().pKind;
    auto use = [&](const Misbehaviour* pCase) {
        harness::HostSession host(sim::TypicalRecord(), kind.bNetwork ? sim::NetworkCore() : sim::TypicalCore(),
                                  kUserData);
        if (kind.bNetwork) host.Settings().pDevice = host.Core().NetworkDevice(0);
        harness::UiInstance ui(module(), kind.bNetwork);
        ASSERT_TRUE(ui);
        host.HandOver(ui.get());
        ui->ShowUI(FALSE, FALSE, nullptr);
        const HWND hDlg = ui->GetWindowHandle();
        ASSERT_TRUE(IsWindow(hDlg));
        const size_t nScans = sim::Callbacks().Count(sim::CallbackKind::Scan);
        SendDlgItemMessageW(hDlg, kind.nScanButton, BM_CLICK, 0, 0);
        ASSERT_EQ(sim::Callbacks().Count(sim::CallbackKind::Scan), nScans + 1);
        if (pCase) pCase->act(ui.get(), host);
        // The host ends the job as it should have.
        ui->UpdateScanStatus(CLOSESTATUS, 0);
        harness::PumpPending();
        EXPECT_TRUE(IsWindowEnabled(hDlg));
        // The next job on the same dialog runs normally.
        SendDlgItemMessageW(hDlg, kind.nScanButton, BM_CLICK, 0, 0);
        EXPECT_EQ(sim::Callbacks().Count(sim::CallbackKind::Scan), nScans + 2);
        for (const sim::StatusStep& s : kind.pfnSequence()) ui->UpdateScanStatus(s.nStatus, s.nValue);
        EXPECT_TRUE(IsWindowEnabled(hDlg));
        const size_t nCloses = sim::Callbacks().Count(sim::CallbackKind::Close);
        SendDlgItemMessageW(hDlg, IDCANCEL, BM_CLICK, 0, 0);
        EXPECT_EQ(sim::Callbacks().Count(sim::CallbackKind::Close), nCloses + 1);
        ui->CloseDialog();
        ui.reset();
        harness::PumpPending();
        EXPECT_FALSE(IsWindow(hDlg));
    };
    use(nullptr);
    harness::SettleMessageBoxObjects();
    const size_t nWindows = harness::CountThreadWindows();
    const size_t nGdi = harness::CountGdiObjects();
    use(&Cases()[GetParam().nCase]);
    EXPECT_EQ(harness::CountThreadWindows(), nWindows) << "a window was left behind";
    EXPECT_EQ(harness::CountGdiObjects(), nGdi);
}

// Calls made from inside the module's call of the scan callback.
class ReentrantHostTest : public QuickCloseTest {};

TEST_F(ReentrantHostTest, StatusReportsFromInsideTheScanCallback) {
    harness::BoxAnswerer boxes;
    harness::HostSession host(sim::TypicalRecord(), sim::TypicalCore(), kUserData);
    harness::UiInstance ui(module(), false);
    ASSERT_TRUE(ui);
    host.HandOver(ui.get());
    ui->ShowUI(FALSE, FALSE, nullptr);
    const HWND hDlg = ui->GetWindowHandle();
    ASSERT_TRUE(IsWindow(hDlg));
    const size_t nWindows = harness::CountThreadWindows();
    CTwainGUI* pGui = ui.get();
    // A host that runs the whole job synchronously inside the callback.
    sim::Callbacks().onEvent = [pGui](const sim::CallbackEvent& e) {
        if (e.kind != sim::CallbackKind::Scan) return;
        for (const sim::StatusStep& s : sim::LocalScanSequence()) pGui->UpdateScanStatus(s.nStatus, s.nValue);
    };
    SendDlgItemMessageW(hDlg, IDOK, BM_CLICK, 0, 0);
    sim::Callbacks().onEvent = nullptr;
    harness::PumpPending();
    EXPECT_EQ(sim::Callbacks().Count(sim::CallbackKind::Scan), 1u);
    // The job ended inside the callback; the dialog must not stay disabled.
    EXPECT_TRUE(IsWindowEnabled(hDlg));
    EXPECT_EQ(harness::CountThreadWindows(), nWindows);
    SendDlgItemMessageW(hDlg, IDCANCEL, BM_CLICK, 0, 0);
    EXPECT_EQ(sim::Callbacks().Count(sim::CallbackKind::Close), 1u);
}

// Preview pictures handed in more than once, or while the user drags the
// selection frame in the preview pane. A second picture replaces the first
// (no GDI object kept for the first), the drag goes on to its release with
// the frame where the user left it, and the capture ends with the release.
struct PreviewCase {
    const char* pszName;
    bool bDuringDrag;
    int nImages;  // 0: the host hands in no picture (a null one)
};

const PreviewCase kPreviewCases[] = {
    {"TwiceTheSecondReplacesTheFirst", false, 2},
    {"WhileTheUserDragsTheFrame", true, 1},
    {"TwiceWhileTheUserDragsTheFrame", true, 2},
    {"NoneWhileTheUserDragsTheFrame", true, 0},
};

class PreviewImageTest : public QuickCloseTest, public ::testing::WithParamInterface<PreviewCase> {
protected:
    static LPARAM At(POINT pt) { return MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y)); }

    // A preview job, the drag, Scan. With bHandIn the host hands in the
    // case's pictures; returns the scan area the host receives.
    NorRect Use(bool bHandIn) {
        NorRect area{};
        harness::HostSession host(sim::TypicalRecord(), sim::TypicalCore(), kUserData);
        harness::UiInstance ui(module(), false);
        EXPECT_TRUE(ui);
        if (!ui) return area;
        host.HandOver(ui.get());
        ui->ShowUI(FALSE, FALSE, nullptr);
        const HWND hDlg = ui->GetWindowHandle();
        const HWND hPane = GetDlgItem(hDlg, IDC_LOCAL_PANE);
        EXPECT_TRUE(IsWindow(hPane));
        SendDlgItemMessageW(hDlg, IDC_LOCAL_PREVIEW, BM_CLICK, 0, 0);
        for (const sim::StatusStep& s : sim::LocalScanSequence()) ui->UpdateScanStatus(s.nStatus, s.nValue);

        sim::PreviewPicture first, second(400, 550, 8);
        auto handIn = [&] {
            if (!bHandIn) return;
            const int n = GetParam().nImages;
            if (n == 0) ui->SetPreviewImage(nullptr);
            if (n >= 1) ui->SetPreviewImage(first.get());
            UpdateWindow(hPane);
            const size_t nGdiWithFirst = harness::CountGdiObjects();
            if (n >= 2) {
                ui->SetPreviewImage(second.get());
                UpdateWindow(hPane);
                EXPECT_EQ(harness::CountGdiObjects(), nGdiWithFirst) << "the first picture was kept";
            }
        };
        RECT rc{};
        GetClientRect(hPane, &rc);
        const POINT c{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
        const POINT from{c.x - 60, c.y - 70}, first_{c.x - 59, c.y - 69}, mid{c.x - 10, c.y - 5}, to{c.x + 40, c.y + 50};
        if (!GetParam().bDuringDrag) handIn();
        SendMessageW(hPane, WM_MOUSEMOVE, 0, At(from));
        SendMessageW(hPane, WM_LBUTTONDOWN, MK_LBUTTON, At(from));
        SendMessageW(hPane, WM_MOUSEMOVE, MK_LBUTTON, At(first_));
        if (GetParam().bDuringDrag) handIn();
        SendMessageW(hPane, WM_MOUSEMOVE, MK_LBUTTON, At(mid));
        UpdateWindow(hPane);
        SendMessageW(hPane, WM_MOUSEMOVE, MK_LBUTTON, At(to));
        SendMessageW(hPane, WM_LBUTTONUP, 0, At(to));
        UpdateWindow(hPane);
        EXPECT_NE(GetCapture(), hPane) << "the release ends the capture";

        SendDlgItemMessageW(hDlg, IDOK, BM_CLICK, 0, 0);
        host.ReadBack(ui.get());
        area = host.Settings().rcScanArea;
        for (const sim::StatusStep& s : sim::LocalScanSequence()) ui->UpdateScanStatus(s.nStatus, s.nValue);
        EXPECT_TRUE(IsWindowEnabled(hDlg));
        const size_t nCloses = sim::Callbacks().Count(sim::CallbackKind::Close);
        SendDlgItemMessageW(hDlg, IDCANCEL, BM_CLICK, 0, 0);
        EXPECT_EQ(sim::Callbacks().Count(sim::CallbackKind::Close), nCloses + 1);
        ui->CloseDialog();
        ui.reset();
        harness::PumpPending();
        return area;
    }
};

TEST_P(PreviewImageTest, ReplacedWithoutALeakAndTheFrameStaysTheUsers) {
    harness::BoxAnswerer boxes;
    const NorRect without = Use(false);
    const size_t nWindows = harness::CountThreadWindows();
    const size_t nGdi = harness::CountGdiObjects();
    const NorRect with = Use(true);
    EXPECT_EQ(with.left, without.left);
    EXPECT_EQ(with.top, without.top);
    EXPECT_EQ(with.right, without.right);
    EXPECT_EQ(with.bottom, without.bottom);
    EXPECT_GT(with.right, with.left) << "the drag made a frame";
    EXPECT_EQ(harness::CountThreadWindows(), nWindows);
    EXPECT_EQ(harness::CountGdiObjects(), nGdi);
}

// A host whose reports arrive (from its timer) while one of the dialog's own
// modal windows is open: the end of a job, or a whole job that never
// started here, must not give the dialog behind that window its input back,
// which would let the user press Send, Scan or the window's own button again
// underneath it. Once the modal window closes, the dialog is usable.
struct ModalCase {
    const char* pszName;
    bool bNetwork;
    // Opens the modal window; returns once it has closed again.
    void (*pfnOpen)(CTwainGUI*, HWND);
    std::vector<sim::StatusStep> reports;  // from the host's timer while it is open
};

void PressButton(HWND hDlg, int nId) { SendDlgItemMessageW(hDlg, nId, BM_CLICK, 0, 0); }
void OpenDeviceSearch(CTwainGUI*, HWND hDlg) { PressButton(hDlg, IDC_NET_CHANGE_DEVICE); }
void OpenAdjustments(CTwainGUI*, HWND hDlg) { PressButton(hDlg, IDC_LOCAL_ADVANCED); }
// A job whose host reports a communication error: its notice is the modal window.
void OpenNoticeOfAJob(CTwainGUI* ui, HWND hDlg) {
    const bool bNetwork = GetDlgItem(hDlg, IDC_NET_SEND) != nullptr;
    PressButton(hDlg, bNetwork ? IDC_NET_SEND : IDOK);
    Report(ui, {{OPENSTATUS, 0}, {WAITING, 3}, {COMMERROR, 0}});
}

const ModalCase kModalCases[] = {
    {"NetworkCloseWhileTheDeviceSearchIsOpen", true, &OpenDeviceSearch, {{CLOSESTATUS, 0}}},
    {"NetworkWholeJobWhileTheDeviceSearchIsOpen", true, &OpenDeviceSearch,
     {{OPENSTATUS, 0}, {WAITING, 3}, {RECEIVING, 0}, {CLOSESTATUS, 0}}},
    {"NetworkCloseWhileANoticeOfTheJobIsOpen", true, &OpenNoticeOfAJob, {{CLOSESTATUS, 0}}},
    {"LocalCloseWhileTheAdjustmentsDialogIsOpen", false, &OpenAdjustments, {{CLOSESTATUS, 0}}},
    {"LocalWholeJobWhileTheAdjustmentsDialogIsOpen", false, &OpenAdjustments,
     {{OPENSTATUS, 0}, {WAITING, 0}, {DATAPERCENT, 50}, {CLOSESTATUS, 0}}},
    {"LocalCloseWhileANoticeOfTheJobIsOpen", false, &OpenNoticeOfAJob, {{CLOSESTATUS, 0}}},
};

class ReportsDuringModalTest : public QuickCloseTest, public ::testing::WithParamInterface<ModalCase> {};

TEST_P(ReportsDuringModalTest, TheDialogBehindStaysDisabledUntilItCloses) {
    const ModalCase& c = GetParam();
    harness::BoxAnswerer boxes;
    boxes.AnswerUnmatched(false);  // the modal window is answered below
    const size_t nWindows = harness::CountThreadWindows();
    {
        harness::HostSession host(sim::TypicalRecord(), c.bNetwork ? sim::NetworkCore() : sim::TypicalCore(),
                                  kUserData);
        if (c.bNetwork) host.Settings().pDevice = host.Core().NetworkDevice(0);
        harness::UiInstance ui(module(), c.bNetwork);
        ASSERT_TRUE(ui);
        host.HandOver(ui.get());
        ui->ShowUI(FALSE, FALSE, nullptr);
        const HWND hDlg = ui->GetWindowHandle();
        ASSERT_TRUE(IsWindow(hDlg));
        CTwainGUI* pGui = ui.get();
        bool bRan = false, bEnabledUnder = false;
        // Another dialog of this thread owned by the scan dialog (the job's
        // status window is one too, but not modal).
        const harness::WhenWindowAppears modal(
            [hDlg](HWND h) {
                return h != hDlg && GetWindow(h, GW_OWNER) == hDlg && IsWindowEnabled(h) &&
                       !GetDlgItem(h, IDC_STATUS_LINE);
            },
            [&](HWND hModal) {
                for (const sim::StatusStep& s : c.reports) pGui->UpdateScanStatus(s.nStatus, s.nValue);
                bEnabledUnder = IsWindowEnabled(hDlg) != FALSE;
                bRan = true;
                const int nButton = GetDlgItem(hModal, IDCANCEL) ? IDCANCEL : IDOK;
                PostMessageA(hModal, WM_COMMAND, MAKEWPARAM(nButton, BN_CLICKED), 0);
            });
        c.pfnOpen(pGui, hDlg);
        harness::PumpPending();
        ASSERT_TRUE(bRan) << "the modal window did not appear";
        EXPECT_FALSE(bEnabledUnder) << "the dialog took input again under its own modal window";
        EXPECT_TRUE(IsWindowEnabled(hDlg)) << "the dialog stays disabled after the job ended";
        // A job afterwards runs as ever.
        const size_t nScans = sim::Callbacks().Count(sim::CallbackKind::Scan);
        PressButton(hDlg, c.bNetwork ? IDC_NET_SEND : IDOK);
        EXPECT_EQ(sim::Callbacks().Count(sim::CallbackKind::Scan), nScans + 1);
        for (const sim::StatusStep& s : c.bNetwork ? sim::NetworkScanSequence() : sim::LocalScanSequence())
            ui->UpdateScanStatus(s.nStatus, s.nValue);
        EXPECT_TRUE(IsWindowEnabled(hDlg));
        PressButton(hDlg, IDCANCEL);
        ui->CloseDialog();
    }
    harness::PumpPending();
    EXPECT_EQ(harness::CountThreadWindows(), nWindows);
}

INSTANTIATE_TEST_SUITE_P(Each, ReportsDuringModalTest, ::testing::ValuesIn(kModalCases),
                         [](const ::testing::TestParamInfo<ModalCase>& info) {
                             return std::string(info.param.pszName);
                         });

// Status reports while the dialog has no window: before ShowUI and after
// CloseDialog. A job window they open goes again with CLOSESTATUS or with
// the interface; the dialog shows and works afterwards.
struct WindowlessCase {
    const char* pszName;
    bool bNetwork;
    bool bAfterClose;  // false: before ShowUI
    bool bClosed;      // the reports end with CLOSESTATUS
};

const WindowlessCase kWindowlessCases[] = {
    {"LocalJobBeforeShowUI", false, false, true},
    {"LocalOpenLeftBeforeShowUI", false, false, false},
    {"LocalJobAfterCloseDialog", false, true, true},
    {"LocalOpenLeftAfterCloseDialog", false, true, false},
    {"NetworkJobBeforeShowUI", true, false, true},
    {"NetworkOpenLeftBeforeShowUI", true, false, false},
    {"NetworkJobAfterCloseDialog", true, true, true},
    {"NetworkOpenLeftAfterCloseDialog", true, true, false},
};

class WindowlessReportsTest : public QuickCloseTest, public ::testing::WithParamInterface<WindowlessCase> {};

TEST_P(WindowlessReportsTest, NothingStaysAndTheDialogWorksAfter) {
    const WindowlessCase& c = GetParam();
    harness::BoxAnswerer boxes;
    const size_t nWindows = harness::CountThreadWindows();
    {
        harness::HostSession host(sim::TypicalRecord(), c.bNetwork ? sim::NetworkCore() : sim::TypicalCore(),
                                  kUserData);
        if (c.bNetwork) host.Settings().pDevice = host.Core().NetworkDevice(0);
        harness::UiInstance ui(module(), c.bNetwork);
        ASSERT_TRUE(ui);
        host.HandOver(ui.get());
        auto reports = [&] {
            Report(ui.get(), {{OPENSTATUS, 0}, {WAITING, 2}, {DATAPERCENT, 30}, {RECEIVING, 0}});
            if (c.bClosed) Report(ui.get(), {{CLOSESTATUS, 0}});
        };
        auto show = [&] {
            ui->ShowUI(FALSE, FALSE, nullptr);
            ASSERT_TRUE(IsWindow(ui->GetWindowHandle()));
        };
        if (c.bAfterClose) {
            show();
            ui->CloseDialog();
            ASSERT_EQ(ui->GetWindowHandle(), nullptr);
        }
        reports();
        EXPECT_EQ(ui->GetWindowHandle(), nullptr) << "a report created the dialog's window";
        // The host ends what it left open, then shows the dialog and scans.
        if (!c.bClosed) Report(ui.get(), {{CLOSESTATUS, 0}});
        show();
        const HWND hDlg = ui->GetWindowHandle();
        EXPECT_TRUE(IsWindowEnabled(hDlg));
        const size_t nScans = sim::Callbacks().Count(sim::CallbackKind::Scan);
        SendDlgItemMessageW(hDlg, c.bNetwork ? IDC_NET_SEND : IDOK, BM_CLICK, 0, 0);
        EXPECT_EQ(sim::Callbacks().Count(sim::CallbackKind::Scan), nScans + 1);
        for (const sim::StatusStep& s : c.bNetwork ? sim::NetworkScanSequence() : sim::LocalScanSequence())
            ui->UpdateScanStatus(s.nStatus, s.nValue);
        EXPECT_TRUE(IsWindowEnabled(hDlg));
        SendDlgItemMessageW(hDlg, IDCANCEL, BM_CLICK, 0, 0);
        ui->CloseDialog();
    }
    harness::PumpPending();
    EXPECT_EQ(harness::CountThreadWindows(), nWindows) << "a window was left behind";
}

// A job window left open by a host that destroys the interface without
// CLOSESTATUS goes with the interface.
TEST_F(ReentrantHostTest, AJobLeftOpenWithoutAWindowGoesWithTheInterface) {
    harness::BoxAnswerer boxes;
    for (const WindowlessCase& c : kWindowlessCases) {
        if (c.bClosed) continue;
        SCOPED_TRACE(c.pszName);
        const size_t nWindows = harness::CountThreadWindows();
        {
            harness::HostSession host(sim::TypicalRecord(), c.bNetwork ? sim::NetworkCore() : sim::TypicalCore(),
                                      kUserData);
            if (c.bNetwork) host.Settings().pDevice = host.Core().NetworkDevice(0);
            harness::UiInstance ui(module(), c.bNetwork);
            ASSERT_TRUE(ui);
            host.HandOver(ui.get());
            if (c.bAfterClose) {
                ui->ShowUI(FALSE, FALSE, nullptr);
                ui->CloseDialog();
            }
            Report(ui.get(), {{OPENSTATUS, 0}, {WAITING, 2}, {DATAPERCENT, 30}});
        }
        harness::PumpPending();
        EXPECT_EQ(harness::CountThreadWindows(), nWindows) << "a job window outlived the interface";
    }
}

INSTANTIATE_TEST_SUITE_P(Each, WindowlessReportsTest, ::testing::ValuesIn(kWindowlessCases),
                         [](const ::testing::TestParamInfo<WindowlessCase>& info) {
                             return std::string(info.param.pszName);
                         });

INSTANTIATE_TEST_SUITE_P(Each, PreviewImageTest, ::testing::ValuesIn(kPreviewCases),
                         [](const ::testing::TestParamInfo<PreviewCase>& info) {
                             return std::string(info.param.pszName);
                         });

INSTANTIATE_TEST_SUITE_P(Each, MisbehavingHostTest, ::testing::ValuesIn(RowsFor(kLocal)), CaseName);
INSTANTIATE_TEST_SUITE_P(EachOnTheNetworkDialog, MisbehavingHostTest, ::testing::ValuesIn(RowsFor(kNetwork)),
                         CaseName);

}  // namespace
