#include "win/dialog.h"

#include "log/log.h"
#include "win/module.h"

namespace nortw::win {

Dialog::Dialog(UINT nTemplateId, HWND hParent) : m_nTemplateId(nTemplateId), m_hParent(hParent) {}

Dialog::~Dialog() { Destroy(); }

bool Dialog::CreateModeless(HWND hParent) {
    if (m_hWnd) return true;
    m_bModal = false;
    HWND hWnd = CreateDialogParamA(ModuleInstance(), MAKEINTRESOURCEA(m_nTemplateId),
                                   hParent ? hParent : m_hParent, &Dialog::DialogProc,
                                   reinterpret_cast<LPARAM>(this));
    return hWnd != nullptr;
}

INT_PTR Dialog::DoModal(HWND hParent) {
    m_bModal = true;
    INT_PTR nResult = DialogBoxParamA(ModuleInstance(), MAKEINTRESOURCEA(m_nTemplateId),
                                      hParent ? hParent : m_hParent, &Dialog::DialogProc,
                                      reinterpret_cast<LPARAM>(this));
    m_bModal = false;
    return nResult;
}

BOOL Dialog::Destroy() {
    if (!m_hWnd || !IsWindow(m_hWnd)) return FALSE;
    return DestroyWindow(m_hWnd);
}

void Dialog::Close(INT_PTR nResult) {
    if (!m_hWnd) return;
    if (m_bModal)
        EndDialog(m_hWnd, nResult);
    else
        DestroyWindow(m_hWnd);
}

INT_PTR CALLBACK Dialog::DialogProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
    Dialog* pThis;
    if (nMsg == WM_INITDIALOG) {
        pThis = reinterpret_cast<Dialog*>(lParam);
        pThis->m_hWnd = hWnd;
        SetWindowLongPtrA(hWnd, DWLP_USER, lParam);
    } else {
        pThis = reinterpret_cast<Dialog*>(GetWindowLongPtrA(hWnd, DWLP_USER));
    }
    if (!pThis) return FALSE;
    // No exception may unwind through user32.
    try {
        INT_PTR nResult = pThis->Dispatch(nMsg, wParam, lParam);
        if (nMsg == WM_NCDESTROY) {
            // Nothing reaches the object once its window is gone.
            SetWindowLongPtrA(hWnd, DWLP_USER, 0);
            pThis->m_hWnd = nullptr;
        }
        return nResult;
    } catch (...) {
        WriteLog("nortw::win::Dialog::DialogProc() -> exception caught");
        return FALSE;
    }
}

INT_PTR Dialog::Dispatch(UINT nMsg, WPARAM wParam, LPARAM lParam) {
    LRESULT lResult = 0;
    switch (nMsg) {
    case WM_INITDIALOG:
        return OnInitDialog();
    case WM_COMMAND: {
        const int nId = LOWORD(wParam);
        const int nCode = HIWORD(wParam);
        if (OnCommand(nId, nCode, reinterpret_cast<HWND>(lParam))) return TRUE;
        if (nCode == BN_CLICKED || nCode == 0) {
            if (nId == IDOK) { OnOK(); return TRUE; }
            if (nId == IDCANCEL) { OnCancel(); return TRUE; }
        }
        return FALSE;
    }
    case WM_NOTIFY:
        if (OnNotify(reinterpret_cast<NMHDR*>(lParam), lResult)) {
            SetWindowLongPtrA(m_hWnd, DWLP_MSGRESULT, lResult);
            return TRUE;
        }
        return FALSE;
    case WM_DESTROY:
        OnDestroy();
        return TRUE;
    default:
        if (OnMessage(nMsg, wParam, lParam, lResult)) {
            // Messages whose result is the return value itself.
            switch (nMsg) {
            case WM_CTLCOLORDLG: case WM_CTLCOLORSTATIC: case WM_CTLCOLORBTN:
            case WM_CTLCOLOREDIT: case WM_CTLCOLORLISTBOX: case WM_CTLCOLORSCROLLBAR:
            case WM_COMPAREITEM: case WM_VKEYTOITEM: case WM_CHARTOITEM:
            case WM_QUERYDRAGICON:
                return static_cast<INT_PTR>(lResult);
            default:
                SetWindowLongPtrA(m_hWnd, DWLP_MSGRESULT, lResult);
                return TRUE;
            }
        }
        return FALSE;
    }
}

}  // namespace nortw::win
