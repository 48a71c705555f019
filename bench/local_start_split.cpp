// What the start of the scan dialogs costs, and where it goes: ShowUI of a
// fresh interface object, local and network dialog, with 0, 100, 1,000 and
// 10,000 user presets. Printed, nothing is asserted.
//
// The figures: each preset count has a registry tree of its own, and the
// process's HKEY_CURRENT_USER is pointed at one after the other
// (RegOverridePredefKey, which the module's calls follow), so every round
// measures all counts in turn and the medians compare within one run.
//
// The split: every window created during ShowUI is subclassed at its
// creation (a CBT hook, which costs one call per window and nothing per
// message), and each message is timed from its window procedure's entry to
// its return; its own time is that less the messages it sent in turn. Time
// no window procedure accounts for is the module's own work outside them
// (device, record, registry). The drop-down lists' messages are split by
// message, so a list filled or cleared more often than needed shows.
// Run under Wine: wine local_start_split.exe
#include <windows.h>

#include <gtest/gtest.h>
#include <stdio.h>

#include <algorithm>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "harness/harness.h"
#include "presets_fixture.h"
#include "resources/ids_network.h"

namespace {

double Ms(LONGLONG n) {
    static const double freq = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return static_cast<double>(f.QuadPart);
    }();
    return 1e3 * static_cast<double>(n) / freq;
}
LONGLONG Ticks() {
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return t.QuadPart;
}
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

constexpr int kCounts[] = {0, 100, 1000, 10000};

// --- One registry tree per preset count -----------------------------------

void WritePresets(HKEY hRoot, int nCount) {
    HKEY hUser = nullptr;
    if (RegCreateKeyExA(hRoot, presets::GroupKey(presets::kUser).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                        nullptr, &hUser, nullptr) != ERROR_SUCCESS)
        return;
    for (int i = 0; i < nCount; ++i) {
        char szName[40];
        wsprintfA(szName, "Voreinstellung %05d", i);
        HKEY hPreset = nullptr;
        if (RegCreateKeyExA(hUser, szName, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &hPreset, nullptr) !=
            ERROR_SUCCESS)
            continue;
        const presets::Value values[] = {{"ContentType", 0}, {"Resolution", 300}, {"ColorDepth", 24},
                                         {"PaperSize", 4},   {"ScanSource", 0},   {"Orientation", 0},
                                         {"Duplex", 0},      {"Brightness", 5},   {"Contrast", 0}};
        for (const presets::Value& v : values)
            RegSetValueExA(hPreset, v.pszName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v.dwValue),
                           sizeof v.dwValue);
        RegCloseKey(hPreset);
    }
    RegCloseKey(hUser);
}

// Trees below the program's own HKEY_CURRENT_USER: "0" has no UserPresets
// key at all (as before the first save), the others N presets.
class PresetTrees {
public:
    PresetTrees() {
        harness::IsolateProcess();
        RegOpenKeyExA(HKEY_CURRENT_USER, nullptr, 0, KEY_ALL_ACCESS, &m_hHome);
        for (const int n : kCounts) {
            const std::string strName = "StartTree" + std::to_string(n);
            RegDeleteTreeA(m_hHome, strName.c_str());
            HKEY hTree = nullptr;
            RegCreateKeyExA(m_hHome, strName.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &hTree,
                            nullptr);
            // The network dialog opens its last device without a search.
            HKEY hProduct = nullptr;
            RegCreateKeyExA(hTree, harness::kProductKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &hProduct,
                            nullptr);
            const char szDevice[] = "Vela MF 8200";
            RegSetValueExA(hProduct, "LastDevice", 0, REG_SZ, reinterpret_cast<const BYTE*>(szDevice),
                           sizeof szDevice);
            RegCloseKey(hProduct);
            if (n > 0) WritePresets(hTree, n);
            m_trees[n] = hTree;
        }
    }
    ~PresetTrees() {
        Use(-1);
        for (auto& t : m_trees) RegCloseKey(t.second);
        for (const int n : kCounts) RegDeleteTreeA(m_hHome, ("StartTree" + std::to_string(n)).c_str());
        RegCloseKey(m_hHome);
    }
    // The tree of a count; -1 the program's own root again.
    void Use(int nCount) const {
        RegOverridePredefKey(HKEY_CURRENT_USER, nCount < 0 ? m_hHome : m_trees.at(nCount));
    }

private:
    HKEY m_hHome = nullptr;
    std::map<int, HKEY> m_trees;
};

// --- The split ---------------------------------------------------------------

const char* ListMessageName(UINT nMsg) {
    switch (nMsg) {
        case CB_ADDSTRING:
            return "CB_ADDSTRING";
        case CB_INSERTSTRING:
            return "CB_INSERTSTRING";
        case CB_SETITEMDATA:
            return "CB_SETITEMDATA";
        case CB_GETITEMDATA:
            return "CB_GETITEMDATA";
        case CB_RESETCONTENT:
            return "CB_RESETCONTENT";
        case CB_SETCURSEL:
            return "CB_SETCURSEL";
        case CB_GETCURSEL:
            return "CB_GETCURSEL";
        case CB_GETCOUNT:
            return "CB_GETCOUNT";
        case CB_FINDSTRINGEXACT:
            return "CB_FINDSTRINGEXACT";
        case CB_GETLBTEXT:
            return "CB_GETLBTEXT";
        case CB_GETLBTEXTLEN:
            return "CB_GETLBTEXTLEN";
        case CB_GETTOPINDEX:
            return "CB_GETTOPINDEX";
        case CB_INITSTORAGE:
            return "CB_INITSTORAGE";
        case WM_SETTEXT:
            return "WM_SETTEXT";
        case WM_SETREDRAW:
            return "WM_SETREDRAW";
        case LB_ADDSTRING:
            return "LB_ADDSTRING";
        case LB_INSERTSTRING:
            return "LB_INSERTSTRING";
        case LB_SETITEMDATA:
            return "LB_SETITEMDATA";
        case LB_GETITEMDATA:
            return "LB_GETITEMDATA";
        case LB_RESETCONTENT:
            return "LB_RESETCONTENT";
        case LB_SETCURSEL:
            return "LB_SETCURSEL";
        case LB_GETCURSEL:
            return "LB_GETCURSEL";
        case LB_GETCOUNT:
            return "LB_GETCOUNT";
        case LB_GETTEXT:
            return "LB_GETTEXT";
        case LB_GETTEXTLEN:
            return "LB_GETTEXTLEN";
        case LB_FINDSTRINGEXACT:
            return "LB_FINDSTRINGEXACT";
        case LB_GETTOPINDEX:
            return "LB_GETTOPINDEX";
        case LB_INITSTORAGE:
            return "LB_INITSTORAGE";
        default: {
            static char szOther[16];
            wsprintfA(szOther, "0x%04X", nMsg);
            return szOther;
        }
    }
}

// Where a message's own time goes.
std::string Bucket(HWND hWnd, UINT nMsg, int nPresetId) {
    char szClass[32] = "";
    GetClassNameA(hWnd, szClass, sizeof szClass);
    const std::string s = szClass;
    if (s == "#32770") {
        if (nMsg == WM_INITDIALOG) return "dialog: WM_INITDIALOG (its own code)";
        if (nMsg == WM_PAINT || nMsg == WM_ERASEBKGND || nMsg == WM_NCPAINT) return "dialog: painting";
        return "dialog: other messages";
    }
    if (nMsg == WM_NCCREATE || nMsg == WM_CREATE) return "controls: creation";
    if (nMsg == WM_PAINT || nMsg == WM_ERASEBKGND || nMsg == WM_NCPAINT || nMsg == WM_CTLCOLOREDIT)
        return "controls: painting";
    if (lstrcmpiA(szClass, "ComboBox") == 0) {
        const char* pszList = GetDlgCtrlID(hWnd) == nPresetId ? "preset list: " : "other lists: ";
        return std::string(pszList) + ListMessageName(nMsg);
    }
    if (s == "ComboLBox") return std::string("drop-downs: ") + ListMessageName(nMsg);
    return "controls: other messages (" + s + ")";
}

struct Frame {
    LONGLONG t0;
    LONGLONG nested;
    std::string bucket;
};
struct Split {
    std::vector<Frame> stack;
    std::map<std::string, std::pair<LONGLONG, int>> buckets;
    std::unordered_map<HWND, WNDPROC> procs;
    bool bRecording = false;
    int nPresetId = 0;
};
Split g_split;

LRESULT CALLBACK TimingProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
    const auto it = g_split.procs.find(hWnd);
    if (it == g_split.procs.end()) return DefWindowProcW(hWnd, nMsg, wParam, lParam);
    const WNDPROC pfnOld = it->second;
    if (!g_split.bRecording) return CallWindowProcW(pfnOld, hWnd, nMsg, wParam, lParam);
    g_split.stack.push_back(Frame{Ticks(), 0, Bucket(hWnd, nMsg, g_split.nPresetId)});
    const LRESULT lResult = CallWindowProcW(pfnOld, hWnd, nMsg, wParam, lParam);
    const Frame f = g_split.stack.back();
    g_split.stack.pop_back();
    const LONGLONG total = Ticks() - f.t0;
    auto& b = g_split.buckets[f.bucket];
    b.first += total - f.nested;
    b.second += 1;
    if (!g_split.stack.empty()) g_split.stack.back().nested += total;
    return lResult;
}

LRESULT CALLBACK OnCbt(int nCode, WPARAM wParam, LPARAM lParam) {
    if (nCode == HCBT_CREATEWND && g_split.bRecording) {
        HWND hWnd = reinterpret_cast<HWND>(wParam);
        const LONG_PTR old = SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TimingProc));
        g_split.procs[hWnd] = reinterpret_cast<WNDPROC>(old);
    }
    return CallNextHookEx(nullptr, nCode, wParam, lParam);
}

class StartSplit : public harness::ModuleTest {
protected:
    // ShowUI of a fresh interface object to its return (both dialogs show
    // and update their window before it), then closed again.
    double ShowOnce(bool bNetwork) {
        harness::UiInstance ui(module(), bNetwork);
        m_host.HandOver(ui.get());
        const LONGLONG t0 = Ticks();
        ui->ShowUI(FALSE, FALSE, nullptr);
        GdiFlush();
        const double d = Ms(Ticks() - t0);
        EXPECT_TRUE(IsWindow(ui->GetWindowHandle()));
        ui->CloseDialog();
        harness::PumpPending();
        return d;
    }

    void PrintSplit(const PresetTrees& trees, bool bNetwork, int nPresets) {
        constexpr int kRuns = 5;
        trees.Use(nPresets);
        ShowOnce(bNetwork);  // warm-up
        g_split.buckets.clear();
        g_split.nPresetId = bNetwork ? IDC_NET_PRESET : IDC_LOCAL_PRESET;
        HHOOK hCbt = SetWindowsHookExA(WH_CBT, &OnCbt, nullptr, GetCurrentThreadId());
        ASSERT_NE(hCbt, nullptr);
        LONGLONG total = 0;
        for (int i = 0; i < kRuns; ++i) {
            harness::UiInstance ui(module(), bNetwork);
            m_host.HandOver(ui.get());
            g_split.stack.clear();
            g_split.bRecording = true;
            const LONGLONG t0 = Ticks();
            ui->ShowUI(FALSE, FALSE, nullptr);
            GdiFlush();
            total += Ticks() - t0;
            g_split.bRecording = false;
            ui->CloseDialog();
            harness::PumpPending();
            g_split.procs.clear();
        }
        UnhookWindowsHookEx(hCbt);
        trees.Use(-1);

        PrintBuckets(std::string(bNetwork ? "network" : "local") + " dialog, " + std::to_string(nPresets) +
                         " user presets: ShowUI",
                     total, kRuns);
    }

    // The same template created from the module with a dialog procedure
    // that does nothing, shown and updated as the dialog's start does.
    void PrintBareSplit(bool bNetwork) {
        constexpr int kRuns = 5;
        const int nTemplate = bNetwork ? 130 : IDD_LOCAL_SCAN;
        g_split.buckets.clear();
        g_split.nPresetId = bNetwork ? IDC_NET_PRESET : IDC_LOCAL_PRESET;
        HHOOK hCbt = SetWindowsHookExA(WH_CBT, &OnCbt, nullptr, GetCurrentThreadId());
        ASSERT_NE(hCbt, nullptr);
        LONGLONG total = 0;
        for (int i = 0; i < kRuns; ++i) {
            g_split.stack.clear();
            g_split.bRecording = true;
            const LONGLONG t0 = Ticks();
            HWND hDlg =
                CreateDialogParamW(module().Handle(), MAKEINTRESOURCEW(nTemplate), nullptr, &BareProc, 0);
            ASSERT_TRUE(hDlg);
            ShowWindow(hDlg, SW_SHOW);
            UpdateWindow(hDlg);
            GdiFlush();
            total += Ticks() - t0;
            g_split.bRecording = false;
            DestroyWindow(hDlg);
            harness::PumpPending();
            g_split.procs.clear();
        }
        UnhookWindowsHookEx(hCbt);
        PrintBuckets(bNetwork ? "bare template 130" : "bare template 302", total, kRuns);
    }

    static INT_PTR CALLBACK BareProc(HWND, UINT nMsg, WPARAM, LPARAM) {
        return nMsg == WM_INITDIALOG ? TRUE : FALSE;
    }

    static void PrintBuckets(const std::string& strWhat, LONGLONG total, int nRuns) {
        LONGLONG inMessages = 0;
        int nMessages = 0;
        std::vector<std::pair<LONGLONG, std::string>> rows;
        for (const auto& b : g_split.buckets) {
            inMessages += b.second.first;
            nMessages += b.second.second;
            rows.push_back({b.second.first, b.first});
        }
        std::sort(rows.rbegin(), rows.rend());
        printf("%s: %.2f ms on average over %d starts, %d messages\n", strWhat.c_str(), Ms(total) / nRuns,
               nRuns, nMessages / nRuns);
        for (const auto& r : rows) {
            if (Ms(r.first) / nRuns < 0.05) continue;
            printf("  %-46s %7.2f ms %5.1f %%  (%d messages)\n", r.second.c_str(), Ms(r.first) / nRuns,
                   100.0 * static_cast<double>(r.first) / static_cast<double>(total),
                   g_split.buckets[r.second].second / nRuns);
        }
        printf("  %-46s %7.2f ms %5.1f %%\n", "outside window procedures", Ms(total - inMessages) / nRuns,
               100.0 * static_cast<double>(total - inMessages) / static_cast<double>(total));
    }

    harness::HostSession m_host;
};

TEST_F(StartSplit, StartWithUserPresets) {
    const PresetTrees trees;
    constexpr int kRounds = 11;
    for (const bool bNetwork : {false, true}) {
        std::map<int, std::vector<double>> times;
        for (int i = 0; i < kRounds + 1; ++i) {
            for (const int n : kCounts) {
                trees.Use(n);
                const double d = ShowOnce(bNetwork);
                if (i > 0) times[n].push_back(d);  // the first round warms up
            }
        }
        trees.Use(-1);
        const double d0 = Median(times[0]);
        printf("%s dialog, ShowUI to its return, median of %d rounds:\n", bNetwork ? "network" : "local",
               kRounds);
        int nPrevious = 0;
        for (const int n : kCounts) {
            const double d = Median(times[n]);
            printf("  %5d user presets %8.2f ms   %5.2f x none", n, d, d0 > 0 ? d / d0 : 0.0);
            // What each preset added since the count before: constant when
            // the start grows linearly.
            if (n)
                printf("   %7.2f us per preset from %d on",
                       1e3 * (d - Median(times[nPrevious])) / (n - nPrevious), nPrevious);
            printf("\n");
            nPrevious = n;
        }
        printf("  10,000 / 1,000 presets: %.2f (linear growth would be at most 10)\n",
               Median(times[1000]) > 0 ? Median(times[10000]) / Median(times[1000]) : 0.0);
        RecordProperty(bNetwork ? "net_ratio_1000" : "local_ratio_1000",
                       std::to_string(d0 > 0 ? Median(times[1000]) / d0 : 0.0));
    }
}

TEST_F(StartSplit, WhereTheStartSpendsItsTime) {
    const PresetTrees trees;
    for (const bool bNetwork : {false, true}) {
        PrintBareSplit(bNetwork);
        for (const int n : {0, 1000}) PrintSplit(trees, bNetwork, n);
    }

    // What the registry itself costs for the names the preset list shows:
    // one enumeration call per subkey, which no list work can save.
    for (const int n : {1000, 10000}) {
        trees.Use(n);
        std::vector<double> runs;
        for (int i = 0; i < 5; ++i) {
            const LONGLONG t0 = Ticks();
            HKEY hUser = nullptr;
            RegOpenKeyExA(HKEY_CURRENT_USER, presets::GroupKey(presets::kUser).c_str(), 0, KEY_READ, &hUser);
            char szName[260];
            int nNames = 0;
            for (DWORD k = 0;; ++k) {
                DWORD cch = sizeof szName;
                if (RegEnumKeyExA(hUser, k, szName, &cch, nullptr, nullptr, nullptr, nullptr) !=
                    ERROR_SUCCESS)
                    break;
                ++nNames;
            }
            RegCloseKey(hUser);
            runs.push_back(Ms(Ticks() - t0));
            EXPECT_EQ(nNames, n);
        }
        printf("registry: the %d subkey names enumerated one by one: %.2f ms (median of 5)\n", n,
               Median(runs));
    }
    trees.Use(-1);
}

}  // namespace
