#include "host/twain_gui_impl.h"

#include <stdint.h>
#include <string.h>

#include <new>
#include <vector>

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

// A window of the calling thread: the only kind a dialog of ours may be
// owned by.
bool IsThreadWindow(HWND hWnd) {
    return hWnd && IsWindow(hWnd) && GetWindowThreadProcessId(hWnd, nullptr) == GetCurrentThreadId();
}

// Whether n bytes at p lie in committed memory that may be read.
bool IsReadable(const void* p, size_t n) {
    MEMORY_BASIC_INFORMATION mbi{};
    if (!VirtualQuery(p, &mbi, sizeof mbi) || mbi.State != MEM_COMMIT) return false;
    if (mbi.Protect & (PAGE_GUARD | PAGE_NOACCESS)) return false;
    constexpr DWORD kReadable = PAGE_READONLY | PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READ |
                                PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
    if (!(mbi.Protect & kReadable)) return false;
    const uintptr_t nEnd = reinterpret_cast<uintptr_t>(mbi.BaseAddress) + mbi.RegionSize;
    const uintptr_t nAt = reinterpret_cast<uintptr_t>(p);
    return nAt >= reinterpret_cast<uintptr_t>(mbi.BaseAddress) && n <= nEnd - nAt;
}

// A 32-bit MFC window object keeps its handle right after the command
// target's members.
constexpr size_t kFrameworkHandleOffset = 0x20;

// The window the host's parent object names: the object may be a handle
// itself, or a framework window object whose handle field is read only
// when the memory is readable and taken only when it names a window of
// this thread. Anything else names no window.
HWND ParentWindowOf(void* pParent) {
    if (!pParent) return nullptr;
    HWND hWnd = static_cast<HWND>(pParent);
    if (IsThreadWindow(hWnd)) return hWnd;
    const unsigned char* pField = static_cast<const unsigned char*>(pParent) + kFrameworkHandleOffset;
    if (!IsReadable(pField, sizeof(HWND))) return nullptr;
    HWND hField = nullptr;
    memcpy(&hField, pField, sizeof hField);
    return IsThreadWindow(hField) ? hField : nullptr;
}

// Who owns the dialog: the host's window, as with the modal dialogs of the
// host's own framework. A modal dialog without a named parent takes the
// top-level window active on this thread, which its loop disables meanwhile.
HWND OwnerWindowFor(void* pParent, bool bModal) {
    HWND hWnd = ParentWindowOf(pParent);
    if (!hWnd && bModal) hWnd = GetActiveWindow();
    if (!hWnd) return nullptr;
    HWND hRoot = GetAncestor(hWnd, GA_ROOT);
    return hRoot ? hRoot : hWnd;
}

struct OwnedDialogs {
    HWND hOwner;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectOwnedDialog(HWND hWnd, LPARAM lParam) {
    auto* pSearch = reinterpret_cast<OwnedDialogs*>(lParam);
    if (GetWindow(hWnd, GW_OWNER) != pSearch->hOwner || !IsWindowVisible(hWnd)) return TRUE;
    wchar_t szClass[16] = {};
    GetClassNameW(hWnd, szClass, 16);
    if (lstrcmpW(szClass, L"#32770") == 0) pSearch->found.push_back(hWnd);
    return TRUE;
}

// Ends the dialogs a modal dialog has open over it (a device search, a
// message box), innermost first: ending only the outer one would leave its
// loop waiting under them until the user closed them.
void EndOwnedDialogs(HWND hOwner, int nDepth = 0) {
    if (nDepth > 8) return;
    OwnedDialogs search{hOwner, {}};
    EnumThreadWindows(GetCurrentThreadId(), &CollectOwnedDialog, reinterpret_cast<LPARAM>(&search));
    for (HWND hWnd : search.found) {
        EndOwnedDialogs(hWnd, nDepth + 1);
        EndDialog(hWnd, IDCANCEL);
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
        // A modal dialog ends through its loop, which enables the owner
        // again; destroyed under it, the host's window would stay disabled.
        if (m_pDialog->IsModal()) {
            EndOwnedDialogs(hWnd);
            return EndDialog(hWnd, IDCANCEL);
        }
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

// The parent is the host's framework window object (see OwnerWindowFor).
bool CTwainGUIImpl::ShowUI(BOOL bSuppress, BOOL bModal, void* pParent) {
    // A modal dialog's loop runs inside this call, and the host may destroy
    // this object from a callback in it: nothing of *this is used after, and
    // the dialog itself goes once this call has returned.
    const nortw::win::ModuleCall call;
    CTwainBaseDlg* pDialog = m_pDialog;
    Guarded("CTwainGUIImpl::ShowUI() -> exception caught", [pDialog, bSuppress, bModal, pParent] {
        if (!pDialog || bSuppress) return;
        pDialog->ShowUI(bSuppress, bModal, OwnerWindowFor(pParent, (bModal & 0xFF) != 0), TRUE);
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
