#include "host/twain_gui_impl.h"

#include <new>

#include "dialog_base/twain_base_dlg.h"
#include "local/twain_local_dlg.h"
#include "log/log.h"
#include "network/twain_net_dlg.h"
#include "win/deferred_delete.h"
#include "win/dialog.h"

namespace {

CTwainBaseDlg* NewScanDialog(bool bNetwork) {
    if (bNetwork) return new (std::nothrow) CTwainNetDlg(nullptr);
    return new (std::nothrow) CTwainLocalDlg(nullptr);
}

// Runs one operation for the host: no exception may leave the module, so one
// that escapes the dialog is traced and the operation's fallback returned.
template <class F, class R>
R Guarded(const char* pszWhat, R fallback, F&& f) {
    const nortw::win::ModuleCall call;
    try {
        return f();
    } catch (...) {
        WriteLog(pszWhat);
        return fallback;
    }
}

template <class F>
void Guarded(const char* pszWhat, F&& f) {
    const nortw::win::ModuleCall call;
    try {
        f();
    } catch (...) {
        WriteLog(pszWhat);
    }
}

}  // namespace

CTwainGUIImpl::CTwainGUIImpl(bool bNetwork) {
    WriteLog("+CTwainGUIImpl::CTwainGUIImpl()");
    m_pScanCoreCopy = nullptr;
    m_pDialog = NewScanDialog(bNetwork);
    WriteLog("-CTwainGUIImpl::CTwainGUIImpl()");
}

CTwainGUIImpl::~CTwainGUIImpl() {
    WriteLog("+CTwainGUIImpl::~CTwainGUIImpl()");
    if (m_pDialog) {
        // The host may call from a callback made inside one of the dialog's
        // loops or handlers: the window goes (a modal loop is ended) and the
        // object once that call has returned, calling the host no more.
        m_pDialog->Retire();
        if (!m_pDialog->IsModal())
            m_pDialog->Destroy();
        else if (HWND hWnd = m_pDialog->Hwnd())
            EndDialog(hWnd, IDCANCEL);
        nortw::win::DestroyAndDeleteLater(m_pDialog);
    }
    m_pDialog = nullptr;
    WriteLog("-CTwainGUIImpl::~CTwainGUIImpl()");
}

// MSVC's scalar deleting destructor: bit 0 of the flags frees the memory.
void* CTwainGUIImpl::DeletingDtor(unsigned int nFlags) {
    const nortw::win::ModuleCall call;
    this->~CTwainGUIImpl();
    if (nFlags & 1) ::operator delete(this);
    return this;
}

BOOL CTwainGUIImpl::CloseDialog() {
    return Guarded("CTwainGUIImpl::CloseDialog() -> exception caught", FALSE, [this]() -> BOOL {
        if (!m_pDialog) return FALSE;
        HWND hWnd = m_pDialog->Hwnd();
        if (!hWnd || !IsWindow(hWnd)) return FALSE;
        return m_pDialog->Destroy();
    });
}

void CTwainGUIImpl::SetScanSettings(const ScanSettings* pIn) {
    Guarded("CTwainGUIImpl::SetScanSettings() -> exception caught", [&] {
        if (m_pDialog) m_pDialog->SetScanSettings(pIn);
    });
}

void CTwainGUIImpl::GetScanSettings(ScanSettings* pOut) {
    Guarded("CTwainGUIImpl::GetScanSettings() -> exception caught", [&] {
        if (m_pDialog) m_pDialog->GetScanSettings(pOut);
    });
}

BOOL CTwainGUIImpl::FilterDialogMessage(MSG* pMsg) {
    return Guarded("CTwainGUIImpl::FilterDialogMessage() -> exception caught", FALSE, [&]() -> BOOL {
        return m_pDialog && pMsg ? m_pDialog->FilterDialogMessage(pMsg) : FALSE;
    });
}

void CTwainGUIImpl::SetScanCore(ScanCore* pCore) {
    m_pScanCoreCopy = pCore;
    Guarded("CTwainGUIImpl::SetScanCore() -> exception caught", [&] {
        if (m_pDialog) m_pDialog->SetScanCore(pCore);
    });
}

// The parent is the host's framework window object, whose layout belongs to
// the host's framework version; it is not dereferenced, and the dialog is
// created without an owner.
bool CTwainGUIImpl::ShowUI(BOOL bSuppress, BOOL bModal, void*) {
    // A modal dialog's loop runs inside this call, and the host may destroy
    // this object from a callback in it: nothing of *this is used after, and
    // the dialog itself goes once this call has returned.
    const nortw::win::ModuleCall call;
    CTwainBaseDlg* pDialog = m_pDialog;
    Guarded("CTwainGUIImpl::ShowUI() -> exception caught", [pDialog, bSuppress, bModal] {
        if (pDialog) pDialog->ShowUI(bSuppress, bModal, nullptr, TRUE);
    });
    return true;
}

bool CTwainGUIImpl::UpdateScanStatus(int nStatus, int nValue) {
    Guarded("CTwainGUIImpl::UpdateScanStatus() -> exception caught", [&] {
        if (m_pDialog) m_pDialog->UpdateScanStatus(nStatus, nValue);
    });
    return true;
}

HWND CTwainGUIImpl::GetWindowHandle() { return m_pDialog ? m_pDialog->Hwnd() : nullptr; }

void CTwainGUIImpl::SetScanCallback(ScanCallback pfn, DWORD dwUserData) {
    if (m_pDialog) m_pDialog->SetScanCallback(pfn, dwUserData);
}

void CTwainGUIImpl::SetCloseCallback(CloseCallback pfn, DWORD dwUserData) {
    if (m_pDialog) m_pDialog->SetCloseCallback(pfn, dwUserData);
}

void CTwainGUIImpl::SetCancelCallback(CancelCallback pfn) {
    if (m_pDialog) m_pDialog->SetCancelCallback(pfn);
}

void CTwainGUIImpl::SetPreviewImage(PreviewImage* pImage) {
    Guarded("CTwainGUIImpl::SetPreviewImage() -> exception caught", [&] {
        if (m_pDialog) m_pDialog->SetPreviewImage(pImage);
    });
}
