// Dialog base of the thin window layer: creates a dialog from a template of
// the module's resources, modeless or modal, and dispatches every message to
// one virtual handler per kind through a single dialog procedure.
#pragma once

#include <windows.h>

namespace nortw::win {

class Dialog {
public:
    Dialog(UINT nTemplateId, HWND hParent);
    virtual ~Dialog();
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;

    HWND Hwnd() const { return m_hWnd; }
    UINT TemplateId() const { return m_nTemplateId; }
    bool CreateModeless(HWND hParent);
    INT_PTR DoModal(HWND hParent);
    // Destroys the window if it exists; returns what DestroyWindow returned,
    // FALSE when there was no live window.
    BOOL Destroy();
    HWND Item(int nId) const { return GetDlgItem(m_hWnd, nId); }
    // Ends a modal dialog, destroys a modeless one.
    void Close(INT_PTR nResult);

protected:
    // Handlers; each returns true when it handled the message. The dispatch
    // alone writes results into the dialog (DWLP_MSGRESULT).
    virtual BOOL OnInitDialog() { return TRUE; }
    virtual bool OnCommand(int nId, int nCode, HWND hCtl) { return false; }
    virtual bool OnNotify(NMHDR* pHdr, LRESULT& lResult) { return false; }
    virtual void OnOK() { Close(IDOK); }
    virtual void OnCancel() { Close(IDCANCEL); }
    virtual void OnDestroy() {}
    // Everything else; lResult is the message's result.
    virtual bool OnMessage(UINT nMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult) { return false; }

private:
    static INT_PTR CALLBACK DialogProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam);
    INT_PTR Dispatch(UINT nMsg, WPARAM wParam, LPARAM lParam);

    UINT m_nTemplateId;
    HWND m_hParent;
    HWND m_hWnd = nullptr;
    bool m_bModal = false;
};

}  // namespace nortw::win
