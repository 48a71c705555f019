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
#include "network/twain_net_dlg.h"
#include "resources/resource.h"
#include "sim/sim.h"
#include "status/status_dialog.h"

namespace {

// These tests put the network dialog on a simulated core and a host record, call its send handler
// and UpdateScanStatus directly, and then read back its fields, its windows and the calls the
// simulation has counted. The fixture creates core, record and dialog in that order and hands the
// dialog raw pointers to the first two, so the dialog has to go first at the end. The device name
// is in the registry before the dialog is made, which lets it come up with a device.
constexpr char kDeviceName[] = "Vela MF 8200";

// Replaces the virtual disk check with a flag, so a test can choose the answer without filling a
// disk. The flag starts as true and the check stays out of the way of the other tests.
class LowDiskNetDlg : public CTwainNetDlg {
public:
    LowDiskNetDlg() : CTwainNetDlg(nullptr) {}
    bool m_bEnoughDiskSpace = true;
    bool IsEnoughDiskSpace() override { return m_bEnoughDiskSpace; }
};

BOOL CALLBACK CountStatusWindow(HWND h, LPARAM l) {
    // The network dialog is a top-level window of this thread as well; a window counts as a status
    // window when it holds both of these controls.
    if (GetDlgItem(h, IDC_STATUS_LINE) && GetDlgItem(h, IDC_STATUS_STEPS)) ++*reinterpret_cast<size_t*>(l);
    return TRUE;
}

size_t StatusWindows() {
    size_t n = 0;
    // EnumThreadWindows reports hidden windows too, so a status window that was never made visible
    // is still counted.
    EnumThreadWindows(GetCurrentThreadId(), &CountStatusWindow, reinterpret_cast<LPARAM>(&n));
    return n;
}

class NetSendTest : public harness::HostTest {
protected:
    void SetUp() override {
        harness::HostTest::SetUp();
        m_core = std::make_unique<sim::SimCore>(sim::TypicalCore());
        m_record = std::make_unique<sim::HostRecord>();
        harness::RegWriteString(HKEY_CURRENT_USER, harness::kProductKey, "LastDevice", kDeviceName);
        m_dlg = std::make_unique<LowDiskNetDlg>();
        m_dlg->SetScanCore(m_core.get());
        m_dlg->SetScanSettings(m_record->get());
        m_dlg->SetScanCallback(&sim::OnScan, 1);
        m_dlg->SetCloseCallback(&sim::OnClose, 1);
        m_dlg->SetCancelCallback(&sim::OnCancel);
        m_dlg->ShowUI(FALSE, FALSE, nullptr, TRUE);
        ASSERT_TRUE(IsWindow(m_dlg->Hwnd()));
        harness::Pump(50);
    }
    void TearDown() override {
        // The dialog holds pointers into the record and the core, so it is destroyed while both
        // still exist.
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
    answer.Answer(harness::Utf8(harness::ResourceText(IDS_DISK_SPACE_CAPTION)), IDOK);
    // Showing the dialog has already made calls to the core. Dropping them here makes the counts
    // of 1 below belong to this send alone.
    m_core->ClearCalls();
    m_dlg->OnBnClickedBtnSend();
    EXPECT_EQ(answer.Count(harness::Utf8(harness::ResourceText(IDS_DISK_SPACE_LOW))), 1u);
    EXPECT_EQ(sim::Callbacks().Count(sim::CallbackKind::Scan), 0u);
    EXPECT_EQ(m_dlg->BusyState(), 0);
    EXPECT_TRUE(IsWindowEnabled(m_dlg->Hwnd()));
    EXPECT_EQ(m_core->CountCalls("GetProfileNames"), 1u);
    // The early exit on a full disk must still give back the profile names: one fetch, one
    // release.
    EXPECT_EQ(m_core->CountCalls("ReleaseProfileNames"), 1u);
    EXPECT_EQ(m_core->Violations(), 0u);
}

TEST_F(NetSendTest, ADeviceNameWithoutADeviceObjectSendsNothing) {
    m_dlg->m_settings.pDevice = nullptr;
    // The name has to be there still, or the test would check the case of no device at all instead
    // of a name without its object.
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
    // The handle is saved now because pFirst may no longer be valid after the second OPENSTATUS.
    // Comparing object addresses would prove little either, since a new object can get the old
    // address.
    HWND hFirst = pFirst->Hwnd();
    m_dlg->UpdateScanStatus(OPENSTATUS, 0);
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
    // Disabled and busy beforehand, so that CLOSESTATUS has something to undo.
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
    // Left plus right is twice the centre, which avoids halving. With a work area from 0 to 1024
    // and a window from 361 to 662 the sums are 1024 and 1023, and the odd width costs the one
    // unit allowed here.
    EXPECT_LE(abs((rc.left + rc.right) - (rcWork.left + rcWork.right)), 1);
    EXPECT_LE(abs((rc.top + rc.bottom) - (rcWork.top + rcWork.bottom)), 1);
    EXPECT_FALSE(IsWindowVisible(m_dlg->m_pStatusDlg->Hwnd()));
    m_dlg->UpdateScanStatus(CLOSESTATUS, 0);
}

}  // namespace
