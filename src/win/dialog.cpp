#include "win/dialog.h"

#include "log/log.h"
#include "win/deferred_delete.h"
#include "win/dpi.h"
#include "win/module.h"

namespace nortw::win {

Dialog::Dialog(UINT nTemplateId, HWND hParent) : m_nTemplateId(nTemplateId), m_hParent(hParent) {}

Dialog::Dialog(const DLGTEMPLATE* pTemplate, HWND hParent) : m_pTemplate(pTemplate), m_hParent(hParent) {}

Dialog::~Dialog() {
    // The derived parts are gone: the window's last messages must not reach
    // this object any more.
    if (m_hWnd && IsWindow(m_hWnd)) {
        WriteLog("nortw::win::Dialog::~Dialog()->window destroyed after the derived dialog");
        SetWindowLongPtrA(m_hWnd, DWLP_USER, 0);
        DestroyWindow(m_hWnd);
    }
    m_hWnd = nullptr;
}

bool Dialog::CreateModeless(HWND hParent) {
    if (m_hWnd) return true;
    m_bModal = false;
    HWND hOwner = hParent ? hParent : m_hParent;
    const LPARAM lThis = reinterpret_cast<LPARAM>(this);
    const CreatingWindow creating(this);
    // The W functions: with the A ones the template's texts pass through the
    // ANSI code page on their way to the controls.
    HWND hWnd = m_pTemplate ? CreateDialogIndirectParamW(ModuleInstance(), m_pTemplate, hOwner,
                                                         &Dialog::DialogProc, lThis)
                            : CreateDialogParamW(ModuleInstance(), MAKEINTRESOURCEW(m_nTemplateId), hOwner,
                                                 &Dialog::DialogProc, lThis);
    return hWnd != nullptr;
}

INT_PTR Dialog::DoModal(HWND hParent) {
    // What its handlers delete later waits for the loop.
    const ModalLoop loop;
    m_bModal = true;
    HWND hOwner = hParent ? hParent : m_hParent;
    const LPARAM lThis = reinterpret_cast<LPARAM>(this);
    const CreatingWindow creating(this);
    INT_PTR nResult = m_pTemplate ? DialogBoxIndirectParamW(ModuleInstance(), m_pTemplate, hOwner,
                                                            &Dialog::DialogProc, lThis)
                                  : DialogBoxParamW(ModuleInstance(), MAKEINTRESOURCEW(m_nTemplateId), hOwner,
                                                    &Dialog::DialogProc, lThis);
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

bool Dialog::ExchangeData(Direction direction) {
    if (!m_hWnd) return false;
    DataExchange dx(m_hWnd, direction, &m_bindings);
    DoDataExchange(dx);
    return dx.Ok();
}

INT_PTR CALLBACK Dialog::DialogProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
    const ModuleCall call;
    Dialog* pThis;
    if (nMsg == WM_INITDIALOG) {
        // Only the creation this module started names its object; anyone
        // else's WM_INITDIALOG (another thread or process) is ignored.
        if (GetWindowLongPtrA(hWnd, DWLP_USER) != 0 || !CreatingWindow::Take(reinterpret_cast<void*>(lParam))) {
            WriteLog("nortw::win::Dialog::DialogProc()->foreign WM_INITDIALOG ignored");
            return FALSE;
        }
        pThis = reinterpret_cast<Dialog*>(lParam);
        pThis->m_hWnd = hWnd;
        SetWindowLongPtrA(hWnd, DWLP_USER, lParam);
    } else {
        pThis = reinterpret_cast<Dialog*>(GetWindowLongPtrA(hWnd, DWLP_USER));
    }
    if (!pThis) return FALSE;
    INT_PTR nResult = FALSE;
    // No exception may unwind through user32.
    try {
        nResult = pThis->Dispatch(nMsg, wParam, lParam);
    } catch (...) {
        WriteLog("nortw::win::Dialog::DialogProc()->exception caught");
        nResult = FALSE;
    }
    if (nMsg == WM_NCDESTROY) {
        // Nothing reaches the object once its window is gone.
        SetWindowLongPtrA(hWnd, DWLP_USER, 0);
        pThis->m_hWnd = nullptr;
    }
    return nResult;
}

INT_PTR Dialog::Dispatch(UINT nMsg, WPARAM wParam, LPARAM lParam) {
    LRESULT lResult = 0;
    switch (nMsg) {
        case WM_INITDIALOG:
            ExchangeData(Direction::ToControls);
            return OnInitDialog();
        case WM_COMMAND: {
            const int nId = LOWORD(wParam);
            const int nCode = HIWORD(wParam);
            if (OnCommand(nId, nCode, reinterpret_cast<HWND>(lParam))) return TRUE;
            if (nCode == BN_CLICKED || nCode == 0) {
                if (nId == IDOK) {
                    OnOK();
                    return TRUE;
                }
                if (nId == IDCANCEL) {
                    OnCancel();
                    return TRUE;
                }
            }
            return FALSE;
        }
        case WM_NOTIFY:
            // A pointer from another thread or process is not ours to read.
            if (!lParam || SentFromElsewhere()) return FALSE;
            if (OnNotify(reinterpret_cast<NMHDR*>(lParam), lResult)) {
                SetWindowLongPtrA(m_hWnd, DWLP_MSGRESULT, lResult);
                return TRUE;
            }
            return FALSE;
        case WM_HELP: {
            const HELPINFO* pRequest = reinterpret_cast<const HELPINFO*>(lParam);
            if (!pRequest || SentFromElsewhere() || pRequest->cbSize < sizeof(HELPINFO)) return FALSE;
            HELPINFO info = *pRequest;
            // F1 names the focused window, which for an editable combo box is
            // its edit field (id 1001): the request concerns the dialog's own
            // control that contains it.
            if (info.iContextType == HELPINFO_WINDOW && info.hItemHandle) {
                HWND hItem = static_cast<HWND>(info.hItemHandle);
                while (hItem && GetParent(hItem) != m_hWnd && IsChild(m_hWnd, hItem))
                    hItem = GetParent(hItem);
                if (hItem && GetParent(hItem) == m_hWnd) {
                    info.hItemHandle = hItem;
                    info.iCtrlId = GetDlgCtrlID(hItem);
                }
            }
            if (OnHelp(info)) {
                SetWindowLongPtrA(m_hWnd, DWLP_MSGRESULT, TRUE);
                return TRUE;
            }
            return FALSE;
        }
        case kWmDpiChanged: {
            if (const RECT* pSuggested = reinterpret_cast<const RECT*>(lParam))
                SetWindowPos(m_hWnd, nullptr, pSuggested->left, pSuggested->top, pSuggested->right - pSuggested->left,
                             pSuggested->bottom - pSuggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
            OnDpiChanged(HIWORD(wParam));
            SetWindowLongPtrA(m_hWnd, DWLP_MSGRESULT, 0);
            return TRUE;
        }
        case WM_DESTROY:
            OnDestroy();
            // The wrappers let go of the controls, so that the next window of
            // this object binds its own.
            m_bindings.DetachAll();
            return TRUE;
        default:
            if (OnMessage(nMsg, wParam, lParam, lResult)) {
                // Messages whose result is the return value itself.
                switch (nMsg) {
                    case WM_CTLCOLORDLG:
                    case WM_CTLCOLORSTATIC:
                    case WM_CTLCOLORBTN:
                    case WM_CTLCOLOREDIT:
                    case WM_CTLCOLORLISTBOX:
                    case WM_CTLCOLORSCROLLBAR:
                    case WM_COMPAREITEM:
                    case WM_VKEYTOITEM:
                    case WM_CHARTOITEM:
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
