// Where the local dialog's start spends its time: ShowUI of a fresh interface
// object, split by the messages sent meanwhile. Every sent message is timed
// from its window procedure's entry to its return; its own time is that less
// the messages it sent in turn. The time of ShowUI that no message accounts
// for is the module's own work outside window procedures (device, record,
// registry). Printed for 0 and 1,000 user presets; nothing is asserted.
// Run under Wine: wine local_start_split.exe
#include <windows.h>

#include <gtest/gtest.h>
#include <stdio.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "presets_fixture.h"

namespace {

double Seconds(LONGLONG n) {
    static const double freq = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return static_cast<double>(f.QuadPart);
    }();
    return static_cast<double>(n) / freq;
}
LONGLONG Ticks() {
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return t.QuadPart;
}

// Where a message's own time goes: the window's kind and, for the dialog's
// own messages, the message.
std::string Bucket(HWND hWnd, UINT nMsg) {
    char szClass[32] = "";
    GetClassNameA(hWnd, szClass, sizeof szClass);
    const int nId = GetDlgCtrlID(hWnd);
    std::string s = szClass;
    if (s == "#32770") {
        if (nMsg == WM_INITDIALOG) return "dialog: WM_INITDIALOG (its own code)";
        if (nMsg == WM_PAINT || nMsg == WM_ERASEBKGND || nMsg == WM_NCPAINT) return "dialog: painting";
        return "dialog: other messages";
    }
    if (nMsg == WM_NCCREATE || nMsg == WM_CREATE) return "controls: creation";
    if (nMsg == WM_PAINT || nMsg == WM_ERASEBKGND || nMsg == WM_NCPAINT || nMsg == WM_CTLCOLOREDIT)
        return "controls: painting";
    if (s == "ComboBox" || s == "COMBOBOX") {
        if (nId == IDC_LOCAL_PRESET) return "preset list: messages";
        return "other lists: messages";
    }
    if (s == "ComboLBox") return "lists' drop-downs";
    return "controls: other messages (" + s + ")";
}

struct Frame {
    LONGLONG t0;
    LONGLONG nested;
    std::string bucket;
};
std::vector<Frame> g_stack;
std::map<std::string, std::pair<LONGLONG, int>> g_buckets;
bool g_bRecording = false;

LRESULT CALLBACK Before(int nCode, WPARAM wParam, LPARAM lParam) {
    if (nCode == HC_ACTION && g_bRecording) {
        const CWPSTRUCT* p = reinterpret_cast<const CWPSTRUCT*>(lParam);
        g_stack.push_back(Frame{Ticks(), 0, Bucket(p->hwnd, p->message)});
    }
    return CallNextHookEx(nullptr, nCode, wParam, lParam);
}

LRESULT CALLBACK After(int nCode, WPARAM wParam, LPARAM lParam) {
    if (nCode == HC_ACTION && g_bRecording && !g_stack.empty()) {
        const Frame f = g_stack.back();
        g_stack.pop_back();
        const LONGLONG total = Ticks() - f.t0;
        auto& b = g_buckets[f.bucket];
        b.first += total - f.nested;
        b.second += 1;
        if (!g_stack.empty()) g_stack.back().nested += total;
    }
    return CallNextHookEx(nullptr, nCode, wParam, lParam);
}

class LocalStartSplit : public presets::PresetDialogTest {
protected:
    void Run(const char* pszWhat, int nPresets) {
        harness::RegDeleteKeyTree(HKEY_CURRENT_USER, presets::GroupKey(presets::kUser));
        WritePresets(nPresets);
        Open();  // warm-up
        Close();
        constexpr int kRuns = 7;
        g_buckets.clear();
        LONGLONG total = 0, inMessages = 0;
        for (int i = 0; i < kRuns; ++i) {
            g_stack.clear();
            g_bRecording = true;
            const LONGLONG t0 = Ticks();
            Show();
            const LONGLONG t = Ticks() - t0;
            g_bRecording = false;
            total += t;
            Close();
        }
        for (const auto& b : g_buckets) inMessages += b.second.first;
        std::vector<std::pair<LONGLONG, std::string>> rows;
        for (const auto& b : g_buckets) rows.push_back({b.second.first, b.first});
        std::sort(rows.rbegin(), rows.rend());
        printf("%s: ShowUI %.2f ms on average over %d starts\n", pszWhat, 1e3 * Seconds(total) / kRuns, kRuns);
        for (const auto& r : rows)
            printf("  %-46s %7.2f ms %5.1f %%  (%d messages)\n", r.second.c_str(), 1e3 * Seconds(r.first) / kRuns,
                   100.0 * static_cast<double>(r.first) / static_cast<double>(total),
                   g_buckets[r.second].second / kRuns);
        printf("  %-46s %7.2f ms %5.1f %%\n", "outside window procedures",
               1e3 * Seconds(total - inMessages) / kRuns,
               100.0 * static_cast<double>(total - inMessages) / static_cast<double>(total));
    }

    static void WritePresets(int nCount) {
        HKEY hUser = nullptr;
        if (RegCreateKeyExA(HKEY_CURRENT_USER, presets::GroupKey(presets::kUser).c_str(), 0, nullptr, 0,
                            KEY_ALL_ACCESS, nullptr, &hUser, nullptr) != ERROR_SUCCESS)
            return;
        for (int i = 0; i < nCount; ++i) {
            char szName[40];
            wsprintfA(szName, "Voreinstellung %04d", i);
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
};

TEST_F(LocalStartSplit, WhereTheStartSpendsItsTime) {
    // The hooks that time the messages cost a little per message themselves:
    // the starts without them first.
    for (const int nPresets : {0, 1000}) {
        harness::RegDeleteKeyTree(HKEY_CURRENT_USER, presets::GroupKey(presets::kUser));
        WritePresets(nPresets);
        Open();
        Close();
        LONGLONG total = 0;
        for (int i = 0; i < 7; ++i) {
            const LONGLONG t0 = Ticks();
            Show();
            total += Ticks() - t0;
            Close();
        }
        printf("%d user presets, no hooks: ShowUI %.2f ms on average\n", nPresets, 1e3 * Seconds(total) / 7);
    }
    HHOOK hBefore = SetWindowsHookExA(WH_CALLWNDPROC, &Before, nullptr, GetCurrentThreadId());
    HHOOK hAfter = SetWindowsHookExA(WH_CALLWNDPROCRET, &After, nullptr, GetCurrentThreadId());
    ASSERT_NE(hBefore, nullptr);
    ASSERT_NE(hAfter, nullptr);
    Run("no user presets", 0);
    Run("1,000 user presets", 1000);
    UnhookWindowsHookEx(hAfter);
    UnhookWindowsHookEx(hBefore);
}

}  // namespace
