// What a message to a help-aware combo box costs under Wine against the same
// message to a plain combo box, and what filling a list of presets costs
// through each. Both lists are measured in one run, in alternating rounds;
// medians and ratios are printed, nothing is asserted. Run under Wine:
//   wine help_message_cost.exe [entries]
#include <windows.h>

#include <commctrl.h>
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "controls/nor_combo_box.h"

namespace {

double Now() {
    static const LARGE_INTEGER freq = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) / static_cast<double>(freq.QuadPart);
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

HWND MakeCombo(HWND hParent, int nId, int y) {
    return CreateWindowExA(0, "COMBOBOX", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST, 10, y, 200,
                           200, hParent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(nId)),
                           GetModuleHandleA(nullptr), nullptr);
}

// Seconds per message of one kind.
double MessageSeconds(HWND hCombo, UINT nMsg, int nCount) {
    const double t0 = Now();
    for (int i = 0; i < nCount; ++i) SendMessageA(hCombo, nMsg, 0, 0);
    return (Now() - t0) / nCount;
}

// Seconds to fill the list with names and an entry value each, as the
// preset list is filled, through the wrapper.
double FillSeconds(const nortw::win::ComboBox& list, const std::vector<std::string>& names) {
    list.Clear();
    const double t0 = Now();
    for (const std::string& name : names) list.Add(name, 1);
    const double t = Now() - t0;
    list.Clear();
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    const int nEntries = argc > 1 ? atoi(argv[1]) : 1000;
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&icc);
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "HelpMessageCostHost";
    RegisterClassA(&wc);
    HWND hHost = CreateWindowExA(0, wc.lpszClassName, "cost", WS_POPUP, 0, 0, 240, 120, nullptr, nullptr,
                                 wc.hInstance, nullptr);
    HWND hPlain = hHost ? MakeCombo(hHost, 2051, 10) : nullptr;
    HWND hAware = hHost ? MakeCombo(hHost, 2052, 50) : nullptr;
    if (!hPlain || !hAware) {
        fprintf(stderr, "no windows\n");
        return 1;
    }
    nortw::win::ComboBox plain;
    plain.Attach(hPlain);
    CNorComboBox aware;
    aware.Attach(hAware);
    aware.m_nCtrlId = 2051;

    std::vector<std::string> names;
    for (int i = 0; i < nEntries; ++i) names.push_back("Voreinstellung " + std::to_string(i));
    for (HWND h : {hPlain, hAware})
        for (int i = 0; i < 5; ++i) SendMessageA(h, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Eintrag"));

    struct Kind {
        const char* pszName;
        UINT nMsg;
    };
    const Kind kinds[] = {{"CB_GETCOUNT", CB_GETCOUNT}, {"CB_GETCURSEL", CB_GETCURSEL},
                          {"WM_GETTEXTLENGTH", WM_GETTEXTLENGTH}};
    constexpr int kRounds = 9, kMessages = 20000;
    printf("message              plain us   help-aware us   ratio\n");
    for (const Kind& k : kinds) {
        std::vector<double> p, a;
        MessageSeconds(hPlain, k.nMsg, 1000);
        MessageSeconds(hAware, k.nMsg, 1000);
        for (int r = 0; r < kRounds; ++r) {
            p.push_back(MessageSeconds(hPlain, k.nMsg, kMessages));
            a.push_back(MessageSeconds(hAware, k.nMsg, kMessages));
        }
        const double dp = Median(p), da = Median(a);
        printf("%-18s %10.3f %15.3f %7.2f\n", k.pszName, dp * 1e6, da * 1e6, da / dp);
    }
    std::vector<double> fp, fa;
    for (int r = 0; r < 5; ++r) {
        fp.push_back(FillSeconds(plain, names));
        fa.push_back(FillSeconds(aware, names));
    }
    const double dfp = Median(fp), dfa = Median(fa);
    printf("fill %d entries      %8.2f ms %13.2f ms %7.2f\n", nEntries, dfp * 1e3, dfa * 1e3, dfa / dfp);
    aware.Detach();
    DestroyWindow(hHost);
    return 0;
}
