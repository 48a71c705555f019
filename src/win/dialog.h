// Dialog base of the thin window layer: creates a dialog from a template of
// the module's resources (or one built in memory), modeless or modal, and
// dispatches every message to one virtual handler per kind through a single
// dialog procedure.
#pragma once

#include <windows.h>

#include "win/data_exchange.h"

namespace nortw::win {

class Dialog {
public:
    Dialog(UINT nTemplateId, HWND hParent);
    // A template in memory (DWORD-aligned), which must outlive every creation.
    Dialog(const DLGTEMPLATE* pTemplate, HWND hParent);
    virtual ~Dialog();
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;

    HWND Hwnd() const { return m_hWnd; }
    UINT TemplateId() const { return m_nTemplateId; }
    bool IsModal() const { return m_bModal; }
    bool CreateModeless(HWND hParent);
    // The value given to Close, or -1 when the dialog could not be created.
    INT_PTR DoModal(HWND hParent);
    // Destroys the window if it exists; returns what DestroyWindow returned,
    // FALSE when there was no live window.
    BOOL Destroy();
    HWND Item(int nId) const { return GetDlgItem(m_hWnd, nId); }
    // Ends a modal dialog, destroys a modeless one.
    void Close(INT_PTR nResult);

    // Runs DoDataExchange in one direction; false when an exchange failed.
    // Towards the controls it runs once by itself before OnInitDialog.
    bool ExchangeData(Direction direction);

protected:
    // Bindings of controls and members, both directions (see DataExchange).
    virtual void DoDataExchange(DataExchange& dx) {}

    // Handlers; each returns true when it handled the message. The dispatch
    // alone writes results into the dialog (DWLP_MSGRESULT).
    virtual BOOL OnInitDialog() { return TRUE; }
    virtual bool OnCommand(int nId, int nCode, HWND hCtl) { return false; }
    virtual bool OnNotify(NMHDR* pHdr, LRESULT& lResult) { return false; }
    // The default OK takes the members from the controls first and stays
    // open when that fails.
    virtual void OnOK() {
        if (ExchangeData(Direction::FromControls)) Close(IDOK);
    }
    virtual void OnCancel() { Close(IDCANCEL); }
    // F1 or the caption's help button followed by a click: info.hItemHandle
    // and info.iCtrlId name the dialog's control (the combo box, not its
    // edit field), info.MousePos is the screen point.
    // Unhandled, the request goes on to the parent window.
    virtual bool OnHelp(const HELPINFO& info) { return false; }
    virtual void OnDestroy() {}
    // Everything else; lResult is the message's result.
    virtual bool OnMessage(UINT nMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult) { return false; }

private:
    static INT_PTR CALLBACK DialogProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam);
    INT_PTR Dispatch(UINT nMsg, WPARAM wParam, LPARAM lParam);

    UINT m_nTemplateId = 0;
    const DLGTEMPLATE* m_pTemplate = nullptr;
    HWND m_hParent;
    HWND m_hWnd = nullptr;
    bool m_bModal = false;
};

}  // namespace nortw::win
