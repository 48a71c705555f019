#include "source.h"

#include <string.h>

#include "identity.h"
#include "record_map.h"
#include "remembered.h"

namespace norvela {
namespace {

constexpr char kWindowClass[] = "NorVelaSource";
constexpr UINT kWakeMessage = WM_APP + 0x4f;   // a message waits for MSG_PROCESSEVENT
constexpr UINT kAcquireMessage = WM_APP + 0x50;  // scan without the dialog
constexpr UINT kDeliverMessage = WM_APP + 0x52;  // a message for the application
constexpr char kDefaultFileName[] = "TWAIN.TMP";  // a file transfer's name until the application sets one

}  // namespace

// Counts the calls on the stack; the last one out destroys what an ended
// session left.
struct Source::Depth {
    Source& s;
    explicit Depth(Source& source) : s(source) { ++s.m_nDepth; }
    ~Depth() {
        if (--s.m_nDepth == 0) s.DestroyRetired();
    }
};

Source::Source() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = &Source::WndProc;
    wc.hInstance = SourceModule();
    wc.lpszClassName = kWindowClass;
    RegisterClassA(&wc);
    m_xfers.SetProgress([this](int nPage, int nPages, double dDone) {
        if (m_pProgress) m_pProgress->Set(nPage, nPages, dDone);
        if (m_pScanner) m_pScanner->TransferProgress(nPage, dDone);
    });
}

Source::~Source() {
    Close();
    DestroyRetired();
    UnregisterClassA(kWindowClass, SourceModule());
}

TW_UINT16 Source::Fail(TW_UINT16 nCc) {
    m_nCondition = nCc;
    return TWRC_FAILURE;
}

TW_UINT16 Source::Answer(const Result& r) {
    m_nCondition = r.nCc;
    return r.nRc;
}

TW_UINT16 Source::Entry(TW_IDENTITY* pOrigin, TW_UINT32 dg, TW_UINT16 dat, TW_UINT16 msg, TW_MEMREF pData) {
    const Depth depth(*this);
    // The group flags of SupportedGroups never take part in a triplet.
    dg &= 0xffff;
    switch (CheckTriplet(m_state, dg, dat, msg)) {
    case Verdict::Unsupported: return Fail(TWCC_BADPROTOCOL);
    case Verdict::WrongState:
        if (dat == DAT_EVENT) return TWRC_NOTDSEVENT;
        return Fail(TWCC_SEQERROR);
    case Verdict::Allowed: break;
    }
    if (!pData && dat != DAT_NULL) return Fail(TWCC_BADVALUE);
    if (dat != DAT_STATUS && dat != DAT_EVENT) m_nCondition = TWCC_SUCCESS;

    switch (dat) {
    case DAT_IDENTITY: return Identity(pOrigin, msg, static_cast<TW_IDENTITY*>(pData));
    case DAT_ENTRYPOINT: m_dsm.Adopt(*static_cast<TW_ENTRYPOINT*>(pData)); return TWRC_SUCCESS;
    case DAT_STATUS: {
        auto* s = static_cast<TW_STATUS*>(pData);
        s->ConditionCode = m_nCondition;
        s->Data = 0;
        m_nCondition = TWCC_SUCCESS;
        return TWRC_SUCCESS;
    }
    case DAT_CAPABILITY: return Capability(msg, static_cast<TW_CAPABILITY*>(pData));
    case DAT_USERINTERFACE: return UserInterface(msg, static_cast<TW_USERINTERFACE*>(pData));
    case DAT_EVENT: return Event(static_cast<TW_EVENT*>(pData));
    case DAT_CALLBACK:
    case DAT_CALLBACK2: return Callback(dat, pData);
    case DAT_XFERGROUP: *static_cast<TW_UINT32*>(pData) = DG_IMAGE; return TWRC_SUCCESS;
    case DAT_SETUPMEMXFER: Transfers::SetupMemory(m_pCaps->Current(), static_cast<TW_SETUPMEMXFER*>(pData)); return TWRC_SUCCESS;
    case DAT_PENDINGXFERS: return PendingXfers(msg, static_cast<TW_PENDINGXFERS*>(pData));
    case DAT_IMAGELAYOUT: return ImageLayout(msg, static_cast<TW_IMAGELAYOUT*>(pData));
    case DAT_IMAGEINFO: return Answer(m_xfers.Info(static_cast<TW_IMAGEINFO*>(pData)));
    case DAT_IMAGENATIVEXFER: {
        HGLOBAL h = nullptr;
        const Result r = m_xfers.Native(&h);
        if (r.nRc == TWRC_XFERDONE) *static_cast<TW_HANDLE*>(pData) = h;
        // A cancelled transfer is ended with MSG_ENDXFER like a done one.
        if (r.nRc == TWRC_XFERDONE || r.nRc == TWRC_CANCEL) m_state = DsState::Transferring;
        return Answer(r);
    }
    case DAT_SETUPFILEXFER: return SetupFile(msg, static_cast<TW_SETUPFILEXFER*>(pData));
    case DAT_IMAGEFILEXFER: {
        const Result r = m_xfers.File(m_strFileName, m_pCaps->Current().nFileFormat);
        if (r.nRc == TWRC_XFERDONE || r.nRc == TWRC_CANCEL) m_state = DsState::Transferring;
        return Answer(r);
    }
    case DAT_IMAGEMEMXFER: {
        const Result r = m_xfers.Memory(m_dsm, static_cast<TW_IMAGEMEMXFER*>(pData));
        if (r.nRc == TWRC_SUCCESS || r.nRc == TWRC_XFERDONE || r.nRc == TWRC_CANCEL) m_state = DsState::Transferring;
        return Answer(r);
    }
    }
    return Fail(TWCC_BADPROTOCOL);
}

TW_UINT16 Source::Identity(TW_IDENTITY* pOrigin, TW_UINT16 msg, TW_IDENTITY* p) {
    switch (msg) {
    case MSG_GET: {
        // The Id is the source manager's to give; keep the one it gave.
        const TW_UINT32 id = p->Id;
        *p = SourceIdentity();
        p->Id = id;
        return TWRC_SUCCESS;
    }
    case MSG_OPENDS: {
        const TW_UINT32 id = p->Id;
        m_self = SourceIdentity();
        m_self.Id = id;
        *p = m_self;
        if (pOrigin) m_app = *pOrigin;
        m_strFileName = kDefaultFileName;
        if (!Open()) {
            Close();
            return Fail(TWCC_OPERATIONERROR);
        }
        m_state = DsState::Open;
        return TWRC_SUCCESS;
    }
    case MSG_CLOSEDS:
        Close();
        m_state = DsState::Loaded;
        return TWRC_SUCCESS;
    }
    return Fail(TWCC_BADPROTOCOL);
}

bool Source::Open() {
    m_hWnd = CreateWindowExA(0, kWindowClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, SourceModule(), nullptr);
    SetWindowLongPtrA(m_hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    std::string error;
    m_pScanner = OpenScanner(m_hWnd, &error);
    m_nPendingMsg = MSG_NULL;
    m_pfnCallback = nullptr;
    if (!m_pScanner) return false;
    m_pCaps = std::make_unique<Capabilities>(m_pScanner->Facts());
    return true;
}

void Source::Close() {
    m_pProgress.reset();
    EndDialog();
    m_xfers.Clear();
    if (m_hWnd) {
        SetWindowLongPtrA(m_hWnd, GWLP_USERDATA, 0);
        DestroyWindow(m_hWnd);
        m_hWnd = nullptr;
    }
    m_pCaps.reset();
    if (m_pScanner) m_retiredScanners.push_back(std::move(m_pScanner));
    m_nPendingMsg = MSG_NULL;
    m_pfnCallback = nullptr;
    ++m_nSession;
    if (m_nDepth == 0) DestroyRetired();
}

void Source::EndDialog() {
    if (m_hDisabledParent) {
        if (IsWindow(m_hDisabledParent)) EnableWindow(m_hDisabledParent, TRUE);
        m_hDisabledParent = nullptr;
    }
    // Often asked for from inside the dialog's own job (the application's
    // answer to a message it sent): the dialog goes once that has returned.
    if (m_pDialog) {
        m_pDialog->Retire();
        m_retiredDialogs.push_back(std::move(m_pDialog));
    }
    if (m_nDepth == 0) DestroyRetired();
}

void Source::DestroyRetired() {
    // Dialogs first: they use their scanner until they go.
    m_retiredDialogs.clear();
    m_retiredScanners.clear();
}

TW_UINT16 Source::Capability(TW_UINT16 msg, TW_CAPABILITY* p) {
    Container c;
    Result r;
    switch (msg) {
    case MSG_GET:
    case MSG_GETCURRENT:
    case MSG_GETDEFAULT: r = m_pCaps->Get(p->Cap, msg, &c); break;
    case MSG_QUERYSUPPORT: {
        TW_INT32 flags = 0;
        r = m_pCaps->QuerySupport(p->Cap, &flags);
        if (r.nRc != TWRC_SUCCESS) return Answer(r);
        c.nConType = TWON_ONEVALUE;
        c.nItemType = TWTY_INT32;
        c.items.assign(1, Number(flags));
        break;
    }
    case MSG_SET: {
        if (!p->hContainer) return Fail(TWCC_BADVALUE);
        LockedMemory in(m_dsm, p->hContainer);
        // The handle's own size bounds what is read: applications allocate
        // it with GlobalAlloc or the source manager's allocator, which is
        // the same memory under Windows.
        const size_t size = GlobalSize(p->hContainer);
        const auto* bytes = static_cast<const uint8_t*>(in.get());
        if (!bytes || size < 2) return Fail(TWCC_BADVALUE);
        TW_UINT16 type = 0;
        memcpy(&type, bytes, 2);
        r = m_pCaps->CheckSet(p->Cap, p->ConType, type);
        if (r.nRc != TWRC_SUCCESS) return Answer(r);
        Item value;
        if (!DecodeValue(p->ConType, bytes, size, &type, &value)) return Fail(TWCC_BADVALUE);
        return Answer(m_pCaps->Set(p->Cap, type, value));
    }
    case MSG_RESET:
        r = m_pCaps->Reset(p->Cap);
        if (r.nRc != TWRC_SUCCESS) return Answer(r);
        r = m_pCaps->Get(p->Cap, MSG_GETCURRENT, &c);
        break;
    case MSG_RESETALL: m_pCaps->ResetAll(); return TWRC_SUCCESS;
    default: return Fail(TWCC_CAPBADOPERATION);
    }
    if (r.nRc != TWRC_SUCCESS) return Answer(r);
    const std::vector<uint8_t> bytes = Encode(c);
    OwnedMemory out(m_dsm, bytes.size());
    if (!out.get()) return Fail(TWCC_LOWMEMORY);
    {
        LockedMemory locked(m_dsm, out.get());
        if (!locked.get()) return Fail(TWCC_LOWMEMORY);
        memcpy(locked.get(), bytes.data(), bytes.size());
    }
    p->ConType = c.nConType;
    p->hContainer = out.release();
    return TWRC_SUCCESS;
}

TW_UINT16 Source::UserInterface(TW_UINT16 msg, TW_USERINTERFACE* p) {
    if (msg == MSG_DISABLEDS) {
        m_pProgress.reset();
        EndDialog();
        m_xfers.Clear();
        m_nPendingMsg = MSG_NULL;
        ++m_nSession;
        m_state = DsState::Open;
        return TWRC_SUCCESS;
    }
    ++m_nSession;
    m_nPendingMsg = MSG_NULL;
    // What the user chose last time, where the application has not set it.
    Settings remembered = m_pCaps->Current();
    if (LoadRemembered(m_pScanner->DeviceKey(), &remembered)) m_pCaps->Restore(remembered);
    m_bUiOnly = msg == MSG_ENABLEDSUIONLY;
    m_hAppWindow = static_cast<HWND>(p->hParent);
    m_bCloseWanted = false;
    m_bShowUI = m_bUiOnly || p->ShowUI;
    if (!m_bShowUI) {
        // Scans at once with the negotiated values, once the application
        // is back in its loop.
        m_state = DsState::Enabled;
        PostMessageA(m_hWnd, kAcquireMessage, 0, m_nSession);
        return TWRC_SUCCESS;
    }
    ScanDialog::Events events;
    events.onScan = [this](const ScanSettings& chosen) { OnDialogScan(chosen); };
    events.onClose = [this] { OnDialogClose(); };
    m_pDialog = std::make_unique<ScanDialog>(m_hWnd, m_pScanner.get(), events);
    m_pDialog->SetSettingsOnly(m_bUiOnly);
    std::string error;
    if (!m_pDialog->Show(m_pCaps->Current(), static_cast<HWND>(p->hParent), &error)) {
        m_pDialog.reset();
        return Fail(TWCC_OPERATIONERROR);
    }
    // The dialog runs in the application's loop either way; a modal request
    // is met by keeping the application's window disabled while it shows.
    HWND parent = static_cast<HWND>(p->hParent);
    if (p->ModalUI && parent && IsWindow(parent) && IsWindowEnabled(parent)) {
        EnableWindow(parent, FALSE);
        m_hDisabledParent = parent;
    }
    m_state = DsState::Enabled;
    return TWRC_SUCCESS;
}

TW_UINT16 Source::Event(TW_EVENT* p) {
    p->TWMessage = MSG_NULL;
    MSG* msg = static_cast<MSG*>(p->pEvent);
    bool ours = false;
    if (msg && msg->hwnd == m_hWnd && m_hWnd) {
        // Our own window's messages are ours to run, whatever the loop does.
        DispatchMessageA(msg);
        ours = true;
    } else if (msg && m_pDialog && m_pDialog->Filter(msg)) {
        ours = true;
    }
    // Checked after the dispatch, because running the message may itself have queued one. For
    // example, a posted kAcquireMessage runs Acquire, Deliver stores MSG_XFERREADY, and this same
    // call reports it; the wake message that follows then finds nothing pending.
    if (m_nPendingMsg != MSG_NULL && ours) {
        p->TWMessage = m_nPendingMsg;
        m_nPendingMsg = MSG_NULL;
    }
    return ours ? TWRC_DSEVENT : TWRC_NOTDSEVENT;
}

// The two callback structures differ in layout, so dat decides which one is read.
TW_UINT16 Source::Callback(TW_UINT16 dat, TW_MEMREF p) {
    m_pfnCallback = reinterpret_cast<DSMENTRYPROC>(dat == DAT_CALLBACK ? static_cast<TW_CALLBACK*>(p)->CallBackProc
                                                                       : static_cast<TW_CALLBACK2*>(p)->CallBackProc);
    return TWRC_SUCCESS;
}

TW_UINT16 Source::PendingXfers(TW_UINT16 msg, TW_PENDINGXFERS* p) {
    p->EOJ = 0;
    switch (msg) {
    case MSG_GET: p->Count = static_cast<TW_UINT16>(m_xfers.Pending()); return TWRC_SUCCESS;
    case MSG_ENDXFER: p->Count = static_cast<TW_UINT16>(m_xfers.EndOne()); break;
    case MSG_RESET:
        m_xfers.Clear();
        p->Count = 0;
        break;
    }
    if (p->Count > 0) {
        m_state = DsState::XferReady;
        return TWRC_SUCCESS;
    }
    m_state = DsState::Enabled;
    m_pProgress.reset();
    // Without the dialog the acquisition is over, and a dialog closed
    // meanwhile waited for it: the application is told it may close us.
    if (!m_bShowUI || m_bCloseWanted) {
        m_bCloseWanted = false;
        Deliver(MSG_CLOSEDSREQ);
    }
    return TWRC_SUCCESS;
}

TW_UINT16 Source::SetupFile(TW_UINT16 msg, TW_SETUPFILEXFER* p) {
    switch (msg) {
    case MSG_SET: {
        // The name is the application's ANSI string: it must end inside its field.
        const void* end = memchr(p->FileName, 0, sizeof p->FileName);
        if (!end || p->FileName[0] == '\0') return Fail(TWCC_BADVALUE);
        const Result r = m_pCaps->Set(ICAP_IMAGEFILEFORMAT, TWTY_UINT16, Number(p->Format));
        if (r.nRc != TWRC_SUCCESS) return Answer(r);
        m_strFileName = p->FileName;
        return TWRC_SUCCESS;
    }
    case MSG_RESET:
        m_pCaps->Reset(ICAP_IMAGEFILEFORMAT);
        m_strFileName = kDefaultFileName;
        break;
    }
    const bool bDefault = msg == MSG_GETDEFAULT;
    const std::string& name = bDefault ? std::string(kDefaultFileName) : m_strFileName;
    memset(p, 0, sizeof *p);
    strncpy(p->FileName, name.c_str(), sizeof p->FileName - 1);
    p->Format = bDefault ? m_pCaps->Defaults().nFileFormat : m_pCaps->Current().nFileFormat;
    p->VRefNum = 0;
    return TWRC_SUCCESS;
}

TW_UINT16 Source::ImageLayout(TW_UINT16 msg, TW_IMAGELAYOUT* p) {
    switch (msg) {
    case MSG_SET: {
        const TW_FRAME& f = p->Frame;
        return Answer(m_pCaps->SetLayoutFrame(
            Frame{FromFix32(f.Left), FromFix32(f.Top), FromFix32(f.Right), FromFix32(f.Bottom)}));
    }
    // Leaves the switch so that the reply carries the frame as it is after the reset.
    case MSG_RESET: m_pCaps->Reset(ICAP_FRAMES); break;
    }
    Frame f = m_pCaps->LayoutFrame();
    // The default comes from the capability's own default container, as LayoutFrame holds the
    // current frame.
    if (msg == MSG_GETDEFAULT) {
        Container c;
        m_pCaps->Get(ICAP_FRAMES, MSG_GETDEFAULT, &c);
        f = Frame{c.items[0].dLeft, c.items[0].dTop, c.items[0].dRight, c.items[0].dBottom};
    }
    p->Frame = TW_FRAME{ToFix32(f.dLeft), ToFix32(f.dTop), ToFix32(f.dRight), ToFix32(f.dBottom)};
    // One-based number of the next image: with two delivered, this reports 3.
    p->DocumentNumber = static_cast<TW_UINT32>(m_xfers.Delivered() + 1);
    p->PageNumber = static_cast<TW_UINT32>(m_xfers.Delivered() + 1);
    p->FrameNumber = 1;
    return TWRC_SUCCESS;
}

void Source::Acquire() {
    if (m_xfers.Pending() != 0) return;  // announced already
    const Settings& s = m_pCaps->Current();
    std::string error;
    if (s.nXferMech == TWSX_NATIVE && !m_xfers.Reserve(s)) {
        // Refused before the scanner starts: a DIB of this size cannot be
        // held, and half a page is no page.
        m_nCondition = TWCC_LOWMEMORY;
        if (m_bShowUI) {
            MessageBoxW(m_pDialog ? m_pDialog->Window() : nullptr,
                        L"There is not enough memory for a page at these settings. Choose a lower resolution, "
                        L"fewer colours or a smaller area.",
                        L"NorVela", MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL);
        }
        Deliver(MSG_CLOSEDSREQ);
        return;
    }
    const Result begun = m_pScanner->BeginAcquisition(s, &error);
    if (begun.nRc != TWRC_SUCCESS) {
        // Nothing to transfer: the application learns it may close us.
        m_xfers.Clear();
        m_nCondition = begun.nCc;
        Deliver(MSG_CLOSEDSREQ);
        return;
    }
    m_xfers.Start(m_pScanner.get(), s, s.nXferCount);
    if (!m_bShowUI && s.bIndicators) {
        m_pProgress = std::make_unique<ProgressWindow>(SourceModule(), m_hAppWindow);
        m_pProgress->Set(1, m_xfers.Pending(), 0);
    }
    // State 6 comes with the message, not before the application hears it.
    Deliver(MSG_XFERREADY);
}

void Source::OnDialogScan(const ScanSettings& chosen) {
    if (m_state != DsState::Enabled) return;
    const DeviceFacts& facts = m_pCaps->Facts();
    m_pCaps->Adopt(ChosenInDialog(chosen, m_pCaps->Current(), facts.dBedWidth, facts.dBedHeight));
    SaveRemembered(m_pScanner->DeviceKey(), m_pCaps->Current());
    if (m_bUiOnly) {
        Deliver(MSG_CLOSEDSOK);
        return;
    }
    Acquire();
}

void Source::OnDialogClose() {
    // Images announced or about to be: the request waits until they are in.
    if (m_state == DsState::Enabled && m_xfers.Pending() == 0) Deliver(MSG_CLOSEDSREQ);
    else if (m_state != DsState::Open) m_bCloseWanted = true;
}

void Source::Deliver(TW_UINT16 nMsg) {
    if (m_hWnd) PostMessageA(m_hWnd, kDeliverMessage, nMsg, m_nSession);
}

void Source::DeliverNow(TW_UINT16 nMsg) {
    if (nMsg == MSG_XFERREADY) {
        if (m_state != DsState::Enabled || m_xfers.Pending() == 0) return;
        m_state = DsState::XferReady;
    }
    // A callback reached us only because the source manager left it to us
    // (Wine's passes DAT_CALLBACK on): call it ourselves, once. Otherwise the
    // source manager passes the message on to the application's callback or
    // its next MSG_PROCESSEVENT; failing that, our MSG_PROCESSEVENT does.
    if (m_pfnCallback) {
        m_pfnCallback(&m_self, &m_app, DG_CONTROL, DAT_NULL, nMsg, nullptr);
        return;
    }
    if (m_dsm.Notify(&m_self, &m_app, nMsg)) return;
    m_nPendingMsg = nMsg;
    if (m_hWnd) PostMessageA(m_hWnd, kWakeMessage, 0, 0);
}

LRESULT CALLBACK Source::WndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<Source*>(GetWindowLongPtrA(hWnd, GWLP_USERDATA));
    if (self) {
        const Depth depth(*self);
        if (self->m_pScanner && self->m_pScanner->OnWindowMessage(nMsg, wParam, lParam)) return 0;
        switch (nMsg) {
        case ScanDialog::kCloseMessage:
            if (self->m_pDialog) self->m_pDialog->Close();
            return 0;
        case kAcquireMessage:
            if (lParam == self->m_nSession && self->m_state == DsState::Enabled && !self->m_bShowUI) self->Acquire();
            return 0;
        case kDeliverMessage:
            // A message of a session that has ended meanwhile is dropped.
            if (lParam == self->m_nSession) self->DeliverNow(static_cast<TW_UINT16>(wParam));
            return 0;
        case kTeardownMessage:
            if (self->m_nDepth > 1) return 0;
            self->Close();
            self->m_state = DsState::Loaded;
            return 1;
        case kWakeMessage: return 0;
        }
    }
    return DefWindowProcA(hWnd, nMsg, wParam, lParam);
}

}  // namespace norvela
