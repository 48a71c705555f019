// Dialog base of the thin window layer: creates a dialog from a template of
// the module's resources (or one built in memory), modeless or modal, and
// dispatches every message to one virtual handler per kind through a single
// dialog procedure.
#pragma once

#include <windows.h>

#include <memory>

#include "win/data_exchange.h"
#include "win/deferred_delete.h"

namespace nortw::win {

class Dialog {
public:
    // A dialog whose window still exists when the object goes is destroyed
    // here, after the derived parts are gone: its OnDestroy does not run
    // and its last messages reach nobody. Owners of a modeless dialog delete
    // it through DestroyAndDelete (or DialogPtr), which destroys the window
    // while the whole object still exists.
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
    // Wrappers attached by the data exchange; detached when the window goes.
    const ControlBindings& Bindings() const { return m_bindings; }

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
    // The window moved to a monitor of another DPI (per-monitor awareness):
    // it has already taken the rectangle the system suggested; sizes the
    // dialog computed itself (fonts, columns, pictures) are made anew here.
    virtual void OnDpiChanged(UINT nDpi) {}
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
    ControlBindings m_bindings;
};

// Destroys the window of a dialog while the whole object still exists (so
// the derived dialog's OnDestroy runs on live members), then deletes it.
template <class TDialog>
void DestroyAndDelete(TDialog* pDialog) noexcept {
    if (!pDialog) return;
    pDialog->Destroy();
    delete pDialog;
}

struct DialogDeleter {
    template <class TDialog>
    void operator()(TDialog* pDialog) const noexcept {
        DestroyAndDelete(pDialog);
    }
};

// DestroyAndDelete once no module call is running any more (see
// deferred_delete.h): for a dialog whose loop or handler may still be on the
// stack. The caller ends or destroys the window first as it needs.
template <class TDialog>
void DestroyAndDeleteLater(TDialog* pDialog) noexcept {
    if (pDialog) DeleteLater(pDialog, [](void* p) { DestroyAndDelete(static_cast<TDialog*>(p)); });
}

// Owns a heap dialog; reset and destruction go through DestroyAndDelete.
template <class TDialog>
using DialogPtr = std::unique_ptr<TDialog, DialogDeleter>;

}  // namespace nortw::win
