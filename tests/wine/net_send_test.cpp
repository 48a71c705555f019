// Send and the status reactions of the network dialog, driven as the class
// itself where a host cannot reach: a full disk, a device name without a
// device object, a second OPENSTATUS, status reports without a window.
#include <windows.h>

#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <string>

#include "harness/harness.h"
#include "harness/robot.h"
#include "log/log.h"
#include "network/twain_net_dlg.h"
#include "resources/resource.h"
#include "sim/sim.h"
#include "status/status_dialog.h"

namespace {

// Drives the network dialog through its own methods against a simulated scan core, host record and
// callbacks. The fixture wires these to the dialog and shows it; a test then calls Send or
// UpdateScanStatus and reads the outcome from the core's call counts, the recorded callbacks, the
// answered boxes and the busy state. Profile names form a borrowed list: a request through the
// core has to be matched by one release. A status window lives from OPENSTATUS to CLOSESTATUS, so
// tests that start one also end it.
constexpr char kDeviceName[] = "Vela MF 8200";

// Overrides the disk space check alone, so Send runs the dialog's real code. The flag starts true;
// a test that leaves it alone gets past the check.
class LowDiskNetDlg : public CTwainNetDlg {
public:
    LowDiskNetDlg() : CTwainNetDlg(nullptr) {}
    bool m_bEnoughDiskSpace = true;
    bool IsEnoughDiskSpace() override { return m_bEnoughDiskSpace; }
};

// Knows a status window by its two child controls, not by title or class. Returning TRUE keeps the
// enumeration going, so a leftover second window is counted too.
BOOL CALLBACK CountStatusWindow(HWND h, LPARAM l) {
    if (GetDlgItem(h, IDC_STATUS_LINE) && GetDlgItem(h, IDC_STATUS_STEPS)) ++*reinterpret_cast<size_t*>(l);
    return TRUE;
}

// Looks only at top-level windows of the calling thread, hidden ones included. The enumeration is
// synchronous, so passing the address of the local counter is fine.
size_t StatusWindows() {
    size_t n = 0;
    EnumThreadWindows(GetCurrentThreadId(), &CountStatusWindow, reinterpret_cast<LPARAM>(&n));
    return n;
}

class NetSendTest : public harness::HostTest {
protected:
    void SetUp() override {
        harness::HostTest::SetUp();
        m_core = std::make_unique<sim::SimCore>(sim::TypicalCore());
        m_record = std::make_unique<sim::HostRecord>();
        // Written before the dialog is built, so that the start finds the device by its name.
        harness::RegWriteString(HKEY_CURRENT_USER, harness::kProductKey, "LastDevice", kDeviceName);
        m_dlg = std::make_unique<LowDiskNetDlg>();
        m_dlg->SetScanCore(m_core.get());
        m_dlg->SetScanSettings(m_record->get());
        m_dlg->SetScanCallback(&sim::OnScan, 1);
        m_dlg->SetCloseCallback(&sim::OnClose, 1);
        m_dlg->SetCancelCallback(&sim::OnCancel);
        m_dlg->ShowUI(FALSE, FALSE, nullptr, TRUE);
        // A fatal failure in SetUp keeps the test body from running, so the tests use Hwnd()
        // without checking it.
        ASSERT_TRUE(IsWindow(m_dlg->Hwnd()));
        harness::Pump(50);
    }
    void TearDown() override {
        // The dialog goes first because it was given a raw pointer to the core.
        m_dlg.reset();
        m_record.reset();
        m_core.reset();
        harness::Pump(20);
        harness::HostTest::TearDown();
    }
    HWND Item(int nId) const { return GetDlgItem(m_dlg->Hwnd(), nId); }

    std::unique_ptr<sim::SimCore> m_core;
    std::unique_ptr<sim::HostRecord> m_record;
    std::unique_ptr<LowDiskNetDlg> m_dlg;
};

TEST_F(NetSendTest, FullDiskLeavesTheDialogUsableAndReleasesTheNames) {
    m_dlg->m_bEnoughDiskSpace = false;
    harness::BoxAnswerer answer;
    // Set up before Send: a message box is modal, and the call would not return until something
    // answers it.
    answer.Answer(harness::Utf8(harness::ResourceText(IDS_DISK_SPACE_CAPTION)), IDOK);
    // Showing the dialog may already have used the core; from here on the counts belong to Send
    // alone.
    m_core->ClearCalls();
    m_dlg->OnBnClickedBtnSend();
    EXPECT_EQ(answer.Count(harness::Utf8(harness::ResourceText(IDS_DISK_SPACE_LOW))), 1u);
    EXPECT_EQ(sim::Callbacks().Count(sim::CallbackKind::Scan), 0u);
    EXPECT_EQ(m_dlg->BusyState(), 0);
    EXPECT_TRUE(IsWindowEnabled(m_dlg->Hwnd()));
    EXPECT_EQ(m_core->CountCalls("GetProfileNames"), 1u);
    // The early exit for the full disk has to give the list back too: one request, one release.
    EXPECT_EQ(m_core->CountCalls("ReleaseProfileNames"), 1u);
    EXPECT_EQ(m_core->Violations(), 0u);
}

// Each way through Send that asks the device for its names gives them back
// exactly once, whether the profile goes out or not.
TEST_F(NetSendTest, EveryPathOfSendReleasesTheNamesItAskedFor) {
    struct Case {
        const char* what;
        bool bTaken;      // the device already holds the full name
        bool bFails;      // the device cannot list its names
        size_t nScans;    // scan callbacks made
        const char* pszBox;  // the box the user sees, null for none
    };
    // Held in named strings because the table keeps only their c_str() pointers; temporaries would
    // leave those dangling.
    const std::string strTaken = harness::Utf8(harness::ResourceText(IDS_PROFILE_TAKEN_CAPTION));
    const std::string strComm = harness::Utf8(harness::ResourceText(IDS_COMM_ERROR_CAPTION));
    const Case cases[] = {
        {"the name is free: sent", false, false, 1, nullptr},
        {"the name is taken", true, false, 0, strTaken.c_str()},
        {"the names cannot be read", false, true, 0, strComm.c_str()},
    };
    sim::SimDevice* pDevice = m_core->NetworkDevice(0);
    // The cases change this device's configuration, which has an effect on Send only if the dialog
    // uses the same object.
    ASSERT_EQ(m_dlg->m_settings.pDevice, pDevice);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        harness::BoxAnswerer answer;
        answer.Answer("", IDOK);
        // The configuration outlives a round: without this, the name added for the second case
        // would still be taken in the third.
        pDevice->Config().profileNames.clear();
        // The dialog builds the name itself, so the clash is exact however the full name is put
        // together.
        if (c.bTaken) pDevice->Config().profileNames.push_back(m_dlg->BuildFullProfileName());
        pDevice->Config().bProfileNamesFail = c.bFails;
        m_core->ClearCalls();
        sim::Callbacks().Clear();
        m_dlg->OnBnClickedBtnSend();
        EXPECT_EQ(m_core->CountCalls("GetProfileNames"), 1u);
        // Holds for the failing read as well: the release is expected even when no names came
        // back.
        EXPECT_EQ(m_core->CountCalls("ReleaseProfileNames"), 1u);
        EXPECT_EQ(sim::Callbacks().Count(sim::CallbackKind::Scan), c.nScans);
        EXPECT_EQ(answer.MessageBoxes().size(), c.pszBox ? 1u : 0u);
        if (c.pszBox) {
            EXPECT_EQ(answer.Count(c.pszBox), 1u);
        }
        EXPECT_EQ(m_core->Violations(), 0u);
        // The job, if one started, ends before the next case.
        m_dlg->UpdateScanStatus(CLOSESTATUS, 0);
    }
}

TEST_F(NetSendTest, ADeviceNameWithoutADeviceObjectSendsNothing) {
    // Only the object is removed. The assertion below makes sure the name is still there, since an
    // empty name would be a different case.
    m_dlg->m_settings.pDevice = nullptr;
    ASSERT_NE(m_dlg->m_szDeviceName[0], '\0');
    harness::BoxAnswerer answer;
    answer.Answer(harness::Utf8(harness::ResourceText(IDS_COMM_ERROR_CAPTION)), IDOK);
    m_dlg->OnBnClickedBtnSend();
    EXPECT_EQ(answer.Count(harness::Utf8(harness::ResourceText(IDS_COMM_ERROR))), 1u);
    EXPECT_EQ(sim::Callbacks().Count(sim::CallbackKind::Scan), 0u);
    EXPECT_EQ(m_dlg->BusyState(), 0);
    EXPECT_TRUE(IsWindowEnabled(m_dlg->Hwnd()));
}

TEST_F(NetSendTest, ASecondOpenStatusClosesTheFirstWindow) {
    m_dlg->UpdateScanStatus(OPENSTATUS, 0);
    CStatusDialog* pFirst = m_dlg->m_pStatusDlg;
    ASSERT_TRUE(pFirst);
    // The handle is kept because pFirst may be gone after the second OPENSTATUS, while IsWindow
    // accepts a stale handle.
    HWND hFirst = pFirst->Hwnd();
    m_dlg->UpdateScanStatus(OPENSTATUS, 0);
    // Not compared with pFirst: a new object may get the address of the old one.
    EXPECT_NE(m_dlg->m_pStatusDlg, nullptr);
    EXPECT_FALSE(IsWindow(hFirst));
    EXPECT_EQ(StatusWindows(), 1u);
    m_dlg->UpdateScanStatus(CLOSESTATUS, 0);
    EXPECT_EQ(m_dlg->m_pStatusDlg, nullptr);
    EXPECT_EQ(StatusWindows(), 0u);
}

TEST_F(NetSendTest, ReportsWithoutAStatusWindow) {
    // Nothing to pass on; CLOSESTATUS still makes the dialog usable.
    for (int nCode : {int{WAITING}, int{RECEIVING}, int{DATAPERCENT}, 8, 99}) m_dlg->UpdateScanStatus(nCode, 3);
    EXPECT_EQ(StatusWindows(), 0u);
    // Disabled and busy by hand, so the reset seen below is the work of CLOSESTATUS and not the
    // starting state.
    EnableWindow(m_dlg->Hwnd(), FALSE);
    m_dlg->SetBusyState(7);
    m_dlg->UpdateScanStatus(CLOSESTATUS, 0);
    EXPECT_TRUE(IsWindowEnabled(m_dlg->Hwnd()));
    EXPECT_EQ(m_dlg->BusyState(), 0);
}

TEST_F(NetSendTest, StatusWindowCentredOverTheWorkAreaWhenTheDialogIsHidden) {
    ShowWindow(m_dlg->Hwnd(), SW_HIDE);
    m_dlg->UpdateScanStatus(OPENSTATUS, 0);
    ASSERT_TRUE(m_dlg->m_pStatusDlg);
    RECT rcWork, rc;
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &rcWork, 0);
    GetWindowRect(m_dlg->m_pStatusDlg->Hwnd(), &rc);
    // Compares doubled centres, which avoids a division. A window 301 wide in a work area from 0
    // to 1024 may lie at 361 to 662: 1023 against 1024, hence the tolerance of 1.
    EXPECT_LE(abs((rc.left + rc.right) - (rcWork.left + rcWork.right)), 1);
    EXPECT_LE(abs((rc.top + rc.bottom) - (rcWork.top + rcWork.bottom)), 1);
    EXPECT_FALSE(IsWindowVisible(m_dlg->m_pStatusDlg->Hwnd()));
    m_dlg->UpdateScanStatus(CLOSESTATUS, 0);
}

// The log lines of the profile, Send, the status reports and the end of the
// session, as a reader of the log finds them, in order.
TEST_F(NetSendTest, TheJobsStepsWriteTheirLogLines) {
    const int32_t nSavedSwitch = g_bLogEnabled;
    harness::SetLogSwitch(1);
    harness::DeleteLog();
    {
        // A fresh dialog reads the switch; its device changes to a PRISM one.
        LowDiskNetDlg dlg;
        dlg.SetScanCore(m_core.get());
        dlg.SetScanSettings(m_record->get());
        dlg.SetScanCallback(&sim::OnScan, 1);
        dlg.ShowUI(FALSE, FALSE, nullptr, TRUE);
        ASSERT_TRUE(IsWindow(dlg.Hwnd()));
        dlg.SetDeviceObject(nullptr);
        EXPECT_EQ(dlg.m_settings.pDevice, m_core->NetworkDevice(0)) << "a null device replaced the old one";
        dlg.OnBnClickedBtnSend();
        dlg.UpdateScanStatus(CLOSESTATUS, 0);
        EXPECT_TRUE(dlg.OnQueryEndSession());
        // FALSE means the session does not end after all; the handler's log line is expected even
        // so.
        SendMessageW(dlg.Hwnd(), WM_ENDSESSION, FALSE, 0);
        sim::SimDevice prismDevice(m_core.get(), sim::PrismNetworkDevice(), true);
        dlg.m_settings.pDevice = &prismDevice;
        dlg.SetUserName();
        // prismDevice is destroyed before dlg, being declared later, so the dialog must let go of
        // it here.
        dlg.m_settings.pDevice = nullptr;
    }
    const std::string strFull = "CTwainNetDlg::OnBnClickedBtnSend() -> ";
    const std::vector<std::string> expected = {
        "CTwainNetDlg::SetUserName() -> DeviceType NOT = PRISM",
        " CTwainNetDlg::SetDeviceObject failed - pDevice is NULL",
        strFull,
        "+CTwainNetDlg::UpdateScanStatus()",
        "-CTwainNetDlg::UpdateScanStatus()",
        "CTwainNetDlg::OnQueryEndSession() Called",
        "+CTwainNetDlg::OnEndSession()",
        "CTwainNetDlg::SetUserName() -> DeviceType = PRISM",
    };
    // Each expected line after the one before it; the Send line ends with
    // the full name.
    const std::vector<std::string> texts = harness::LogTexts();
    // Moves forward only. Other lines may stand between two expected ones, but a line that came
    // too early is not found again, and after one miss the later lines fail as well.
    size_t nAt = 0;
    for (const std::string& strWanted : expected) {
        // Compares addresses, not texts: only the third element is matched by its beginning.
        const bool bPrefix = &strWanted == &expected[2];
        while (nAt < texts.size() &&
               (bPrefix ? texts[nAt].compare(0, strWanted.size(), strWanted) != 0 : texts[nAt] != strWanted))
            ++nAt;
        EXPECT_LT(nAt, texts.size()) << "missing or out of order: \"" << strWanted << "\"";
        if (nAt < texts.size()) ++nAt;
    }
    g_bLogEnabled = nSavedSwitch;
    harness::SetLogSwitch(0);
    InitLog();
}

}  // namespace
