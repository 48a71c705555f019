/*
 * Copies values between a dialog's controls and variables, in the direction fixed when the
 * DataExchange was made. Item looks up the control for a transfer; a missing one is logged, clears
 * the shared success flag and leaves the variable as it was. A failure does not stop the transfers
 * after it, so the flag sums up the whole run. ControlBindings separately remembers attached
 * wrappers for their release.
 */
#include "win/data_exchange.h"

#include <commctrl.h>
#include <stdlib.h>

#include "log/log.h"
#include "win/window.h"

namespace nortw::win {

void ControlBindings::Add(void* pControl, void (*pfnDetach)(void*)) {
    m_bound.push_back(Bound{pControl, pfnDetach});
}

void ControlBindings::DetachAll() noexcept {
    while (!m_bound.empty()) {
        // Copied and removed before the call, so the list no longer holds the entry while its
        // Detach runs and a nested DetachAll would not repeat it.
        const Bound b = m_bound.back();
        m_bound.pop_back();
        b.pfnDetach(b.pControl);
    }
}

void DataExchange::Fail(HWND hCtl) {
    // m_bOk is still true only at the first failure, so of two bad numbers the first one gets the
    // focus.
    if (m_bOk && hCtl && FromControls()) SetFocus(hCtl);
    m_bOk = false;
}

HWND DataExchange::Item(int nId) {
    HWND hCtl = GetDlgItem(m_hDialog, nId);
    if (!hCtl) {
        WriteLog("nortw::win::DataExchange::Item()->control missing");
        m_bOk = false;
    }
    return hCtl;
}

void DataExchange::Text(int nId, std::string& str) {
    Window ctl(Item(nId));
    if (!ctl.Hwnd()) return;
    if (FromControls())
        str = ctl.Text();
    else
        ctl.SetText(str);
}

void DataExchange::Text(int nId, std::wstring& str) {
    Window ctl(Item(nId));
    if (!ctl.Hwnd()) return;
    if (FromControls())
        str = ctl.TextW();
    else
        ctl.SetText(str);
}

void DataExchange::Text(int nId, char* pszBuffer, size_t cchMax) {
    if (!pszBuffer || cchMax == 0) return;
    HWND hCtl = Item(nId);
    if (!hCtl) return;
    if (FromControls()) {
        // GetWindowTextA truncates and terminates within the buffer.
        pszBuffer[0] = '\0';
        GetWindowTextA(hCtl, pszBuffer, static_cast<int>(cchMax));
    } else {
        // Bounds the read that follows: with cchMax 8, at most seven characters reach the control.
        pszBuffer[cchMax - 1] = '\0';
        SetWindowTextA(hCtl, pszBuffer);
    }
}

void DataExchange::Number(int nId, int& nValue) {
    HWND hCtl = Item(nId);
    if (!hCtl) return;
    if (!FromControls()) {
        SetDlgItemInt(m_hDialog, nId, static_cast<UINT>(nValue), TRUE);
        return;
    }
    BOOL bOk = FALSE;
    // GetDlgItemInt returns 0 both for the text 0 and for text it cannot parse. bOk tells them
    // apart, and on failure nValue keeps its old value.
    const int n = static_cast<int>(GetDlgItemInt(m_hDialog, nId, &bOk, TRUE));
    if (bOk)
        nValue = n;
    else
        Fail(hCtl);
}

void DataExchange::Check(int nId, int& nState) {
    HWND hCtl = Item(nId);
    if (!hCtl) return;
    if (FromControls())
        nState = static_cast<int>(SendMessageA(hCtl, BM_GETCHECK, 0, 0));
    else
        SendMessageA(hCtl, BM_SETCHECK, static_cast<WPARAM>(nState), 0);
}

void DataExchange::Check(int nId, bool& bChecked) {
    // Seeded from bChecked so that a missing control leaves it unchanged. An indeterminate box
    // reads as false.
    int nState = bChecked ? BST_CHECKED : BST_UNCHECKED;
    Check(nId, nState);
    if (FromControls()) bChecked = nState == BST_CHECKED;
}

void DataExchange::SliderPos(int nId, int& nPos) {
    HWND hCtl = Item(nId);
    if (!hCtl) return;
    if (FromControls())
        nPos = static_cast<int>(SendMessageA(hCtl, TBM_GETPOS, 0, 0));
    else
        SendMessageA(hCtl, TBM_SETPOS, TRUE, nPos);
}

void DataExchange::ComboSel(int nId, int& nIndex) {
    HWND hCtl = Item(nId);
    if (!hCtl) return;
    if (FromControls())
        nIndex = static_cast<int>(SendMessageA(hCtl, CB_GETCURSEL, 0, 0));  // CB_ERR is -1: none
    else
        SendMessageA(hCtl, CB_SETCURSEL, static_cast<WPARAM>(nIndex), 0);
}

void DataExchange::ComboValue(int nId, int& nValue) {
    HWND hCtl = Item(nId);
    if (!hCtl) return;
    if (FromControls()) {
        const LRESULT nSel = SendMessageA(hCtl, CB_GETCURSEL, 0, 0);
        nValue = nSel == CB_ERR ? CB_ERR : static_cast<int>(SendMessageA(hCtl, CB_GETITEMDATA, nSel, 0));
        return;
    }
    const LRESULT nCount = SendMessageA(hCtl, CB_GETCOUNT, 0, 0);
    // Item data is compared as int and the search ends at the first match: with data 10, 20, 20
    // the value 20 gives index 1, while 30 leaves CB_ERR.
    LRESULT nFound = CB_ERR;
    for (LRESULT i = 0; i < nCount && nFound == CB_ERR; ++i)
        if (static_cast<int>(SendMessageA(hCtl, CB_GETITEMDATA, static_cast<WPARAM>(i), 0)) == nValue)
            nFound = i;
    // CB_SETCURSEL(-1) clears the selection.
    SendMessageA(hCtl, CB_SETCURSEL, static_cast<WPARAM>(nFound), 0);
}

}  // namespace nortw::win
