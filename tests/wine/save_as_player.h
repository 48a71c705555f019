// Plays the user at the system's Save As dialog for the preset export tests.
#pragma once

#include <windows.h>

#include <stdio.h>

#include <memory>
#include <string>

#include "harness/answerer.h"
#include "harness/robot.h"

namespace presets {

inline bool IsSaveAsDialog(HWND hWnd) {
    return hWnd && (GetDlgItem(hWnd, 0x47C) || GetDlgItem(hWnd, 0x480));  // cmb13 or edt1
}

inline void PostButton(HWND hWnd, int nId) {
    PostMessageA(hWnd, WM_COMMAND, MAKEWPARAM(nId, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(hWnd, nId)));
}

// Plays the user at the system's Save As dialog: once the dialog is up, its
// initial name, first file type, read-only box and owner are noted, the file
// name goes into its name field and OK is pressed. The question whether to
// replace an existing file (a message box owned by the Save As dialog, in the
// system's language) gets nOverwrite; after No the Save As dialog is
// cancelled. Every other message box counts as unexpected and gets its safe
// answer.
struct SaveAsPlayer {
    std::string strPath;
    int nOverwrite = IDYES;
    int nSaveAs = 0, nQuestions = 0, nUnexpected = 0;
    std::wstring strInitialName, strFirstType;
    bool bReadOnlyBoxShown = false;
    HWND hOwner = nullptr;

    // Acts on the Save As dialog from a thread timer inside its modal loop,
    // where its start-up has finished.
    std::unique_ptr<harness::WhenWindowAppears> Watch() {
        return std::make_unique<harness::WhenWindowAppears>(
            [](HWND h) { return IsSaveAsDialog(h) && IsWindowVisible(h); },
            [this](HWND hWnd) {
                ++nSaveAs;
                HWND hName = GetDlgItem(hWnd, 0x47C);
                if (!hName) hName = GetDlgItem(hWnd, 0x480);
                strInitialName = harness::ReadText(hName);
                strFirstType = harness::ComboEntryText(GetDlgItem(hWnd, 0x470), 0);  // cmb1, the file types
                HWND hReadOnly = GetDlgItem(hWnd, 0x410);                            // chx1
                bReadOnlyBoxShown = hReadOnly && IsWindowVisible(hReadOnly);
                hOwner = GetWindow(hWnd, GW_OWNER);
                SetWindowTextA(hName, strPath.c_str());
                PostButton(hWnd, IDOK);
                StartRetries(hWnd);
            });
    }
    // On a loaded machine the first OK can reach the dialog before it takes
    // input and be lost, which would leave the test waiting in the modal
    // loop: while the dialog is still up, OK is pressed again, and after a
    // few tries it is cancelled so the test fails instead of hanging.
    static void StartRetries(HWND hWnd) {
        s_hRetry = hWnd;
        s_nRetries = 0;
        s_nTimer = SetTimer(nullptr, 0, 1000, &RetryProc);
    }
    static void CALLBACK RetryProc(HWND, UINT, UINT_PTR, DWORD) {
        if (!IsWindow(s_hRetry) || !IsWindowVisible(s_hRetry)) {
            KillTimer(nullptr, s_nTimer);
            return;
        }
        // A question of the dialog's own (replace the file?) is answered by the handler.
        if (GetWindow(s_hRetry, GW_ENABLEDPOPUP)) return;
        PostButton(s_hRetry, ++s_nRetries < 5 ? IDOK : IDCANCEL);
    }
    static inline HWND s_hRetry = nullptr;
    static inline int s_nRetries = 0;
    static inline UINT_PTR s_nTimer = 0;
    harness::BoxAnswerer::Handler Handler() {
        return [this](HWND hWnd, const harness::SeenBox& box) {
            if (!box.bMessageBox) return;  // the Save As dialog, the scan dialog coming back
            if (IsSaveAsDialog(GetWindow(hWnd, GW_OWNER))) {
                ++nQuestions;
                PostButton(hWnd, nOverwrite);
                if (nOverwrite != IDYES) PostButton(GetWindow(hWnd, GW_OWNER), IDCANCEL);
            } else {
                ++nUnexpected;
                fprintf(stderr, "unexpected box: [%s] [%s]\n", box.strCaption.c_str(), box.strText.c_str());
                for (int id : {IDCANCEL, IDNO, IDOK})
                    if (GetDlgItem(hWnd, id)) {
                        PostButton(hWnd, id);
                        break;
                    }
            }
        };
    }
};

}  // namespace presets
