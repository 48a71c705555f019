// The device search as the network dialog runs it: one dialog object, a
// simulated scan core whose network search finds three devices after a short
// delay, and DoModal driven by steps on a thread timer inside its modal loop.
#pragma once

// clang-format off
#include <windows.h>  // before every other system header
// clang-format on

#include <commctrl.h>
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "harness/harness.h"
#include "harness/robot.h"
#include "network/mfp_discovery.h"
#include "resources/resource.h"
#include "sim/sim.h"

namespace discovery {

// Found in this order; the third has no address, so OK opens it by name.
inline std::vector<sim::DeviceConfig> ThreeDevices() {
    std::vector<sim::DeviceConfig> v = {sim::TypicalNetworkDevice("Vela MF 8200", "192.168.10.42"),
                                        sim::TypicalNetworkDevice("Vela MF 4100", "10.0.0.7"),
                                        sim::TypicalNetworkDevice("Vela MF 6300", "")};
    v[2].strModel = "Vela Series MFP Color";
    return v;
}

inline sim::CoreConfig CoreWithThreeDevices() {
    sim::CoreConfig c;
    c.networkDevices = ThreeDevices();
    return c;
}

// One step of a run: called on every tick until it returns true, then the
// next step follows. The dialog's window is the argument.
using Step = std::function<bool(HWND)>;

// Runs dlg.DoModal(hOwner) with the steps. Each tick runs inside the modal
// loop (and inside a message box's loop, where a tick only waits). A dialog
// still open nTimeoutMs after it showed, or after the last step, is ended
// with IDABORT and the test fails.
class ModalRun {
public:
    static INT_PTR Run(CMfpDiscovery& dlg, std::vector<Step> steps, HWND hOwner = nullptr,
                       DWORD nTimeoutMs = 20000) {
        ModalRun run(dlg, std::move(steps), nTimeoutMs);
        ModalRun* pOuter = s_pCurrent;
        s_pCurrent = &run;
        const UINT_PTR nTimer = SetTimer(nullptr, 0, 10, &ModalRun::Tick);
        const INT_PTR nResult = dlg.DoModal(hOwner);
        KillTimer(nullptr, nTimer);
        s_pCurrent = pOuter;
        EXPECT_FALSE(run.m_bForced) << "the dialog was still open after step " << run.m_nNext;
        return nResult;
    }
    // Ends the run's wait for more steps without failing: the dialog is
    // expected to go by itself.
    static bool Finished() { return s_pCurrent && s_pCurrent->m_nNext >= s_pCurrent->m_steps.size(); }

private:
    ModalRun(CMfpDiscovery& dlg, std::vector<Step> steps, DWORD nTimeoutMs)
        : m_dlg(dlg), m_steps(std::move(steps)), m_nTimeoutMs(nTimeoutMs), m_dwStart(GetTickCount()) {}

    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
        ModalRun* p = s_pCurrent;
        if (!p || p->m_bBusy || p->m_bForced) return;
        HWND hDlg = p->m_dlg.Hwnd();
        if (!hDlg) return;
        p->m_bBusy = true;
        if (p->m_nNext < p->m_steps.size()) {
            if (p->m_steps[p->m_nNext](hDlg)) ++p->m_nNext;
        }
        if (GetTickCount() - p->m_dwStart > p->m_nTimeoutMs && p->m_dlg.Hwnd()) {
            p->m_bForced = true;
            EndDialog(p->m_dlg.Hwnd(), IDABORT);
        }
        p->m_bBusy = false;
    }

    static inline ModalRun* s_pCurrent = nullptr;
    CMfpDiscovery& m_dlg;
    std::vector<Step> m_steps;
    size_t m_nNext = 0;
    DWORD m_nTimeoutMs;
    DWORD m_dwStart;
    bool m_bBusy = false;
    bool m_bForced = false;
};

// --- Steps ----------------------------------------------------------------

// Until the search has ended and the dialog is usable again.
inline Step SearchDone(CMfpDiscovery& dlg) {
    return [&dlg](HWND hDlg) { return dlg.BusyState() == 0 && IsWindowEnabled(hDlg); };
}
inline Step Do(std::function<void(HWND)> f) {
    return [f](HWND hDlg) {
        f(hDlg);
        return true;
    };
}
// A button pressed as the user presses it, handled by the modal loop after
// this tick (a message box it opens runs there too).
inline Step Press(int nId) {
    return Do([nId](HWND hDlg) {
        PostMessageA(hDlg, WM_COMMAND, MAKEWPARAM(nId, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(hDlg, nId)));
    });
}

// --- Reading --------------------------------------------------------------

using Row = std::array<std::wstring, 3>;

inline std::wstring CellText(HWND hList, int nItem, int nColumn) {
    wchar_t buf[512] = {};
    LVITEMW item = {};
    item.iSubItem = nColumn;
    item.pszText = buf;
    item.cchTextMax = 512;
    SendMessageW(hList, LVM_GETITEMTEXTW, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(&item));
    return buf;
}

inline std::vector<Row> Rows(HWND hDlg) {
    HWND hList = GetDlgItem(hDlg, IDC_DISC_LIST);
    std::vector<Row> rows;
    const int n = static_cast<int>(SendMessageW(hList, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) rows.push_back({CellText(hList, i, 0), CellText(hList, i, 1), CellText(hList, i, 2)});
    return rows;
}

// One column of every row, top to bottom.
inline std::vector<std::wstring> ColumnTexts(HWND hDlg, int nColumn) {
    std::vector<std::wstring> v;
    for (const Row& r : Rows(hDlg)) v.push_back(r[static_cast<size_t>(nColumn)]);
    return v;
}

inline int SelectedRow(HWND hDlg) {
    return static_cast<int>(
        SendMessageW(GetDlgItem(hDlg, IDC_DISC_LIST), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

inline void SelectRow(HWND hDlg, int nItem) {
    LVITEMW item = {};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(GetDlgItem(hDlg, IDC_DISC_LIST), LVM_SETITEMSTATE, static_cast<WPARAM>(nItem),
                 reinterpret_cast<LPARAM>(&item));
}

inline bool Enabled(HWND hDlg, int nId) { return IsWindowEnabled(GetDlgItem(hDlg, nId)) != FALSE; }
inline bool Checked(HWND hDlg, int nId) { return IsDlgButtonChecked(hDlg, nId) == BST_CHECKED; }

// A click on a column's header, as the mouse gives it: LVN_COLUMNCLICK.
inline void ClickHeader(HWND hDlg, int nColumn) {
    HWND hList = GetDlgItem(hDlg, IDC_DISC_LIST);
    HWND hHeader = reinterpret_cast<HWND>(SendMessageW(hList, LVM_GETHEADER, 0, 0));
    RECT rc = {};
    SendMessageW(hHeader, HDM_GETITEMRECT, static_cast<WPARAM>(nColumn), reinterpret_cast<LPARAM>(&rc));
    const LPARAM lPoint = MAKELPARAM((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    SendMessageW(hHeader, WM_LBUTTONDOWN, MK_LBUTTON, lPoint);
    SendMessageW(hHeader, WM_LBUTTONUP, 0, lPoint);
}

// --- Fixture --------------------------------------------------------------

class DiscoveryTest : public harness::HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        m_core.SetNetworkSearch(&m_search);
        m_search.SetDevices(ThreeDevices());
        m_search.SetDelay(30);
        m_dlg.SetScanCore(&m_core);
    }
    void TearDown() override {
        m_search.EndHang();
        EXPECT_EQ(m_core.Violations(), 0u);
        HostTest::TearDown();
    }
    INT_PTR Run(std::vector<Step> steps, HWND hOwner = nullptr) {
        return ModalRun::Run(m_dlg, std::move(steps), hOwner);
    }

    // Destroyed in reverse: the dialog, which waits for its search, goes
    // before the search and the core the search calls.
    sim::SimCore m_core{CoreWithThreeDevices()};
    sim::NetworkSearch m_search;
    CMfpDiscovery m_dlg{nullptr};
};

}  // namespace discovery
