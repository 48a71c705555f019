/*
 * Runs the dialog of NorTwUI.dll on behalf of the source. Show loads the module, fills the
 * settings record and hands the dialog its scan core, record and callbacks. Scan and Preview come
 * back through OnScan to StartJob, which runs the scanner's job and passes its end on to the
 * dialog or the source. Closing takes a detour through a message posted to the owner window. Once
 * m_bRetired is set, these callbacks do nothing towards the source.
 */
#include "scan_dialog.h"

#include <string.h>

#include "record_map.h"

namespace norvela {
namespace {

HMODULE g_hSource = nullptr;
bool g_bUnloading = false;
ScanDialog* g_pDialog = nullptr;  // the cancel callback carries no user data

}  // namespace

void SetSourceModule(HMODULE h) { g_hSource = h; }
void SetUnloading() { g_bUnloading = true; }
HMODULE SourceModule() { return g_hSource; }

// Cuts the module's path after its last backslash: C:\a\b.ds gives C:\a\, ready for a file name to
// be appended.
std::string SourceFolder() {
    char path[MAX_PATH] = "";
    GetModuleFileNameA(g_hSource, path, MAX_PATH);
    char* slash = strrchr(path, '\\');
    if (slash) slash[1] = '\0';
    return path;
}

ScanDialog::ScanDialog(HWND hOwner, Scanner* pScanner, Events events)
    : m_hOwner(hOwner), m_pScanner(pScanner), m_events(std::move(events)) {
    g_pDialog = this;
}

// The order matters: the job goes first because its callbacks hold this pointer, then the dialog,
// then the record that was handed to it, and last the library whose code destroys the dialog.
ScanDialog::~ScanDialog() {
    if (m_bJobMine) m_pScanner->AbandonJob();
    m_pScanner->CancelSearches();
    if (m_pGui) {
        m_pGui->CloseDialog();
        m_pfnDestroy(m_pGui);
    }
    m_pGui = nullptr;
    m_pRecord.reset();
    if (m_hModule && !g_bUnloading) FreeLibrary(m_hModule);
    // A retired dialog may be destroyed after its successor was constructed; the successor's
    // pointer must stay.
    if (g_pDialog == this) g_pDialog = nullptr;
}

// A failure returns with whatever was loaded or created so far still held; the destructor releases
// it.
bool ScanDialog::Show(const Settings& s, HWND hParent, std::string* pError) {
    const std::string dll = SourceFolder() + "NorTwUI.dll";
    m_hModule = LoadLibraryA(dll.c_str());
    if (!m_hModule) {
        *pError = "cannot load " + dll;
        return false;
    }
    auto create = reinterpret_cast<PFN_CreateUIInstance>(
        reinterpret_cast<void*>(GetProcAddress(m_hModule, MAKEINTRESOURCEA(1))));
    m_pfnDestroy = reinterpret_cast<PFN_DestroyUIInstance>(
        reinterpret_cast<void*>(GetProcAddress(m_hModule, MAKEINTRESOURCEA(2))));
    if (!create || !m_pfnDestroy) {
        *pError = "NorTwUI.dll lacks ordinals 1 and 2";
        return false;
    }
    sim::RecordSetup caps = m_pScanner->RecordLists();
    m_pRecord = std::make_unique<sim::HostRecord>(caps);
    ToRecord(s, m_pRecord->get());
    m_pGui = create(false);
    if (!m_pGui) {
        *pError = "CreateUIInstance returned null";
        return false;
    }
    const DWORD user = static_cast<DWORD>(reinterpret_cast<UINT_PTR>(this));
    m_pGui->SetScanCore(m_pScanner->DialogCore());
    m_pGui->SetScanSettings(m_pRecord->get());
    m_pGui->SetScanCallback(&ScanDialog::OnScan, user);
    m_pGui->SetCloseCallback(&ScanDialog::OnClose, user);
    m_pGui->SetCancelCallback(&ScanDialog::OnCancel);
    // Modeless on the application's thread: its loop feeds the dialog
    // through MSG_PROCESSEVENT. The parent is an MFC window object, which
    // the application's HWND is not.
    (void)hParent;
    m_pGui->ShowUI(FALSE, FALSE, nullptr);
    if (!m_pGui->GetWindowHandle()) {
        *pError = "the module showed no dialog";
        return false;
    }
    return true;
}

BOOL ScanDialog::Filter(MSG* pMsg) { return m_pGui ? m_pGui->FilterDialogMessage(pMsg) : FALSE; }

HWND ScanDialog::Window() const { return m_pGui ? m_pGui->GetWindowHandle() : nullptr; }

// Runs when the posted message arrives. The dialog may have been retired since OnClose posted it,
// so the flag is tested again.
void ScanDialog::Close() {
    if (!m_bRetired && m_events.onClose) m_events.onClose();
}

void ScanDialog::Retire() {
    m_bRetired = true;
    if (HWND h = Window()) ShowWindow(h, SW_HIDE);
}

void __cdecl ScanDialog::OnScan(DWORD dwUserData, BOOL bPreview) {
    reinterpret_cast<ScanDialog*>(static_cast<UINT_PTR>(dwUserData))->StartJob(bPreview != 0);
}

void __cdecl ScanDialog::OnClose(DWORD dwUserData) {
    // Not from inside the module's handler: its window goes once the
    // handler has returned.
    auto* self = reinterpret_cast<ScanDialog*>(static_cast<UINT_PTR>(dwUserData));
    if (!self->m_bRetired) PostMessageA(self->m_hOwner, kCloseMessage, 0, 0);
}

void __cdecl ScanDialog::OnCancel() {
    if (g_pDialog && !g_pDialog->m_bRetired) g_pDialog->m_pScanner->CancelJob();
}

void ScanDialog::StartJob(bool bPreview) {
    if (m_bRetired || m_pScanner->JobRunning() || !m_pGui) return;
    // The job and onScan both take this record, so the dialog's current choices are read into it
    // first.
    m_pGui->GetScanSettings(m_pRecord->get());
    Scanner::JobEvents events;
    events.onStatus = [this](int nStatus, int nValue) {
        if (m_pGui && !m_bRetired) m_pGui->UpdateScanStatus(nStatus, nValue);
    };
    events.onDone = [this, bPreview](bool bCancelled) {
        // Cleared before anything else, so that a dialog destroyed later does not abandon a job
        // that is no longer its own.
        m_bJobMine = false;
        if (bCancelled || m_bRetired) return;
        if (bPreview) m_pScanner->DeliverPreview(m_pGui);
        else if (m_events.onScan) m_events.onScan(**m_pRecord);
    };
    // False when the scanner refuses the job. onDone must not be called from inside StartJob: this
    // assignment would set the flag again after onDone had cleared it.
    m_bJobMine = m_pScanner->StartJob(bPreview, **m_pRecord, std::move(events));
}

}  // namespace norvela
