// The network scan dialog as a data source meets it: how the device is found
// when the dialog is shown (the record's device, LastDevice, DefaultDevice,
// the failure dialog's loop), and as the class itself for the window: where
// it opens, the folding settings panel and its tab stops, the tool tips, the
// device search and the busy state.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "harness/harness.h"
#include "harness/robot.h"
#include "network/mfp_discovery.h"
#include "network/twain_net_dlg.h"
#include "resources/resource.h"
#include "sim/sim.h"

namespace {

constexpr DWORD kUserData = 0x0E7D;
constexpr char kDeviceName[] = "Vela MF 8200";

std::wstring TextOf(HWND hWnd) {
    return harness::ReadText(hWnd);
}

bool IsFailureDialog(HWND hWnd) {
    return GetDlgItem(hWnd, IDC_FAILURE_RETRY) && GetDlgItem(hWnd, IDC_FAILURE_SEARCH);
}

// Answers each failure dialog: the radio button to pick, then OK; or Cancel,
// whose question is answered separately.
void AnswerFailure(harness::BoxAnswerer& answerer, int nRadio, int nButton, int* pCount) {
    answerer.Handle("nicht erreichbar", [=](HWND hWnd, const harness::SeenBox&) {
        ++*pCount;
        if (nRadio) SendMessageA(GetDlgItem(hWnd, nRadio), BM_CLICK, 0, 0);
        PostMessageA(hWnd, WM_COMMAND, MAKEWPARAM(nButton, BN_CLICKED), 0);
    });
}

// ---------------------------------------------------------------------------
// Through the DLL, as a host.

class NetHostTest : public harness::ModuleTest {
protected:
    void SetUp() override {
        harness::ModuleTest::SetUp();
        m_ui = std::make_unique<harness::UiInstance>(module(), true);
        ASSERT_TRUE(*m_ui);
    }
    void TearDown() override {
        if (m_ui && *m_ui) (*m_ui)->CloseDialog();
        m_ui.reset();
        harness::Pump(20);
        harness::ModuleTest::TearDown();
    }
    CTwainGUI* ui() { return m_ui->get(); }
    void Prepare(sim::SimCore& core, sim::HostRecord& record) {
        ui()->SetScanCore(&core);
        ui()->SetScanSettings(record.get());
        ui()->SetScanCallback(&sim::OnScan, kUserData);
        ui()->SetCloseCallback(&sim::OnClose, kUserData);
        ui()->SetCancelCallback(&sim::OnCancel);
    }
    HWND Item(int nId) { return GetDlgItem(ui()->GetWindowHandle(), nId); }
    std::vector<std::string> OpenedNames(const sim::SimCore& core) {
        std::vector<std::string> names;
        for (const sim::Call& c : core.Calls())
            if (c.strWhat == "OpenDevice") names.push_back(c.strArg + (c.nArg == 1 ? "" : " (local!)"));
        return names;
    }

    std::unique_ptr<harness::UiInstance> m_ui;
};

TEST_F(NetHostTest, WithoutScanCoreOnlyTheCloseCallbackRuns) {
    sim::HostRecord record;
    ui()->SetScanSettings(record.get());
    ui()->SetCloseCallback(&sim::OnClose, kUserData);
    EXPECT_TRUE(ui()->ShowUI(FALSE, FALSE, nullptr));
    EXPECT_EQ(sim::Callbacks().Count(sim::CallbackKind::Close), 1u);
    EXPECT_EQ(sim::Callbacks().Last(sim::CallbackKind::Close)->dwUserData, kUserData);
    EXPECT_EQ(ui()->GetWindowHandle(), nullptr);
}

TEST_F(NetHostTest, LastDeviceOpensTheDialogCollapsedAtItsPlace) {
    sim::SimCore core(sim::TypicalCore());
    sim::HostRecord record;
    harness::RegWriteString(HKEY_CURRENT_USER, harness::kProductKey, "LastDevice", kDeviceName);
    Prepare(core, record);
    ui()->ShowUI(FALSE, FALSE, nullptr);
    HWND hDlg = ui()->GetWindowHandle();
    ASSERT_TRUE(IsWindow(hDlg));
    EXPECT_TRUE(IsWindowVisible(hDlg));
    EXPECT_EQ(OpenedNames(core), std::vector<std::string>{kDeviceName});
    EXPECT_EQ(harness::Utf8(TextOf(Item(IDC_NET_DEVICE_NAME))), kDeviceName);
    EXPECT_EQ(TextOf(hDlg), L"Norvane TWAIN-Netzwerkscan - Vela Series");
    RECT rc{}, rcEdge{};
    GetWindowRect(hDlg, &rc);
    GetWindowRect(Item(IDC_NET_PANEL_EDGE), &rcEdge);
    EXPECT_EQ(rc.left, 50);
    EXPECT_EQ(rc.top, 50);
    // Collapsed: the window ends where the panel begins.
    EXPECT_EQ(rc.right, rcEdge.left);
}

}  // namespace
