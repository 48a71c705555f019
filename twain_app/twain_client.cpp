/*
 * Talks to a TWAIN source through the source manager's single entry point: loads the manager,
 * opens a source, negotiates capabilities, then enables the source and fetches images as packed
 * DIBs that can be written as BMP files. OpenManager comes first, since it sets the entry pointer
 * the other calls go through, then OpenSource, whose identity Call uses as the destination. The
 * source's notifications arrive through the registered callback or through Pump; both append to
 * m_messages, which Acquire works off in order. Closing runs in reverse, source before manager.
 */
#include "twain_client.h"

#include <stdio.h>
#include <string.h>

namespace twapp {
namespace {

constexpr char kWindowClass[] = "NorVelaTwainApp";
// The callback carries no user data: it reaches the one client that registered.
TwainClient* g_pCallbackClient = nullptr;

// strncpy leaves no terminator when the text fills the field, so the last byte is set by hand;
// longer texts are cut to N - 1 characters.
template <size_t N>
void Put(char (&dst)[N], const char* psz) {
    strncpy(dst, psz, N - 1);
    dst[N - 1] = '\0';
}

// The application's container handles: global memory, freed when they go.
class Global {
public:
    // Takes ownership of the handle. Copying is deleted because two owners would free the same
    // memory twice.
    explicit Global(HGLOBAL h) : m_h(h) {}
    ~Global() { if (m_h) GlobalFree(m_h); }
    Global(const Global&) = delete;
    Global& operator=(const Global&) = delete;
    HGLOBAL get() const { return m_h; }

private:
    HGLOBAL m_h;
};

}  // namespace

TwainClient::TwainClient() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = kWindowClass;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    RegisterClassA(&wc);
    // Created without WS_VISIBLE, so it stays hidden unless the application shows it. The manager
    // needs it as parent window, and the source gets it when enabled.
    m_hWnd = CreateWindowExA(0, kWindowClass, "Vela TWAIN-Anwendung", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr,
                             nullptr, wc.hInstance, nullptr);
    m_app.Version.MajorNum = 1;
    m_app.Version.Language = TWLG_USA;
    m_app.Version.Country = TWCY_USA;
    Put(m_app.Version.Info, "1.0");
    m_app.ProtocolMajor = kTwainProtocolMajor;
    m_app.ProtocolMinor = kTwainProtocolMinor;
    // DF_APP2 announces an application that knows the version 2 manager. Such a manager answers
    // with DF_DSM2 in this same field, which OpenManager reads.
    m_app.SupportedGroups = DG_CONTROL | DG_IMAGE | DF_APP2;
    Put(m_app.Manufacturer, "Norvane");
    Put(m_app.ProductFamily, "Vela Series");
    Put(m_app.ProductName, "Vela TWAIN Test Application");
}

// The callback pointer goes first, so a notification sent while closing finds no client. The
// window goes after the manager, because MSG_CLOSEDSM still passes it, and the class last, because
// it cannot be unregistered while a window uses it.
TwainClient::~TwainClient() {
    if (g_pCallbackClient == this) g_pCallbackClient = nullptr;
    CloseSource();
    CloseManager();
    if (m_hWnd) DestroyWindow(m_hWnd);
    UnregisterClassA(kWindowClass, GetModuleHandleA(nullptr));
}

bool TwainClient::OpenManager(std::string* pError) {
    m_hDsm = LoadLibraryA("twain_32.dll");
    if (!m_hDsm) {
        *pError = "cannot load twain_32.dll";
        return false;
    }
    m_pfnEntry = reinterpret_cast<DSMENTRYPROC>(reinterpret_cast<void*>(GetProcAddress(m_hDsm, "DSM_Entry")));
    if (!m_pfnEntry) {
        *pError = "twain_32.dll has no DSM_Entry";
        return false;
    }
    HWND parent = m_hWnd;
    const TW_UINT16 rc = m_pfnEntry(&m_app, nullptr, DG_CONTROL, DAT_PARENT, MSG_OPENDSM, &parent);
    if (rc != TWRC_SUCCESS) {
        *pError = "MSG_OPENDSM failed with " + std::to_string(rc);
        return false;
    }
    m_bManagerOpen = true;
    // Valid only after MSG_OPENDSM, as the manager sets the flag during that call.
    m_bDsm2 = (m_app.SupportedGroups & DF_DSM2) != 0;
    return true;
}

std::vector<TW_IDENTITY> TwainClient::Sources() {
    std::vector<TW_IDENTITY> out;
    TW_IDENTITY id{};
    for (TW_UINT16 msg = MSG_GETFIRST;; msg = MSG_GETNEXT) {
        // Cleared on each round so that no text of the previous source remains in the entry.
        memset(&id, 0, sizeof id);
        if (m_pfnEntry(&m_app, nullptr, DG_CONTROL, DAT_IDENTITY, msg, &id) != TWRC_SUCCESS) break;
        out.push_back(id);
        // Bounds the list if the manager never reports its end. The test follows the push, so at
        // most 101 entries come back.
        if (out.size() > 100) break;
    }
    return out;
}

// Selects the source by product name alone, the rest of the identity being zero. The manager
// completes m_source, including the id that later calls need to reach this source.
bool TwainClient::OpenSource(const char* pszProductName, std::string* pError) {
    memset(&m_source, 0, sizeof m_source);
    Put(m_source.ProductName, pszProductName);
    const TW_UINT16 rc = m_pfnEntry(&m_app, nullptr, DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, &m_source);
    if (rc != TWRC_SUCCESS) {
        *pError = std::string("cannot open ") + pszProductName + ": return code " + std::to_string(rc);
        return false;
    }
    m_bSourceOpen = true;
    return true;
}

TW_UINT16 TwainClient::RegisterCallback(bool bSecond) {
    // Set before registering, so a notification that comes during the registration already finds
    // its client. With several clients, the last one to register receives them.
    g_pCallbackClient = this;
    if (bSecond) {
        TW_CALLBACK2 cb{reinterpret_cast<void*>(&TwainClient::OnCallback), 0, 0};
        return Call(DG_CONTROL, DAT_CALLBACK2, MSG_REGISTER_CALLBACK, &cb);
    }
    TW_CALLBACK cb{reinterpret_cast<void*>(&TwainClient::OnCallback), 0, 0};
    return Call(DG_CONTROL, DAT_CALLBACK, MSG_REGISTER_CALLBACK, &cb);
}

// Runs inside a call from the source, so it only queues the message. Acquire starts the transfer
// later from its own loop, outside the callback.
TW_UINT16 TW_CALLINGSTYLE TwainClient::OnCallback(TW_IDENTITY*, TW_IDENTITY*, TW_UINT32 dg, TW_UINT16 dat, TW_UINT16 msg,
                                                  TW_MEMREF) {
    if (!g_pCallbackClient || dg != DG_CONTROL || dat != DAT_NULL) return TWRC_FAILURE;
    ++g_pCallbackClient->m_nCallbacks;
    g_pCallbackClient->m_messages.push_back(msg);
    return TWRC_SUCCESS;
}

// The flag makes a second call do nothing, so the destructor may follow an explicit close.
void TwainClient::CloseSource() {
    if (!m_bSourceOpen) return;
    m_pfnEntry(&m_app, nullptr, DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, &m_source);
    m_bSourceOpen = false;
}

void TwainClient::CloseManager() {
    if (m_bManagerOpen) {
        HWND parent = m_hWnd;
        m_pfnEntry(&m_app, nullptr, DG_CONTROL, DAT_PARENT, MSG_CLOSEDSM, &parent);
        m_bManagerOpen = false;
    }
    // Outside the test above, so the library is also unloaded when it was loaded but the manager
    // did not open.
    if (m_hDsm) FreeLibrary(m_hDsm);
    m_hDsm = nullptr;
    m_pfnEntry = nullptr;
}

TW_UINT16 TwainClient::Call(TW_UINT32 dg, TW_UINT16 dat, TW_UINT16 msg, TW_MEMREF p) {
    return m_pfnEntry(&m_app, &m_source, dg, dat, msg, p);
}

// Ask right after the failing call, since a later one can replace the condition. 0xffff means the
// status itself could not be read.
TW_UINT16 TwainClient::Condition() {
    TW_STATUS s{};
    if (Call(DG_CONTROL, DAT_STATUS, MSG_GET, &s) != TWRC_SUCCESS) return 0xffff;
    return s.ConditionCode;
}

TW_UINT16 TwainClient::SetCap(TW_UINT16 nCap, TW_UINT16 nType, double d, TW_UINT16 nConType) {
    // The containers are packed without padding. One value is a 2-byte type and a 4-byte item; an
    // enumeration has the type at 0, the item count at 2, the current and default index at 6 and
    // 10, and its items from 14.
    const size_t size = nConType == TWON_ENUMERATION ? offsetof(TW_ENUMERATION, ItemList) + 4 : sizeof(TW_ONEVALUE) + 4;
    Global h(GlobalAlloc(GHND, size));
    auto* p = static_cast<uint8_t*>(GlobalLock(h.get()));
    memcpy(p, &nType, 2);
    uint32_t raw = 0;
    if (nType == TWTY_FIX32) {
        const TW_FIX32 f = ToFix32(d);
        memcpy(&raw, &f, 4);
    } else {
        // Going through int32_t keeps negative values: -1 becomes 0xFFFFFFFF. A 16-bit item is the
        // low half, which lies first in memory on Windows.
        raw = static_cast<uint32_t>(static_cast<int32_t>(d));
    }
    if (nConType == TWON_ENUMERATION) {
        const uint32_t one = 1, zero = 0;
        memcpy(p + 2, &one, 4);
        memcpy(p + 6, &zero, 4);
        memcpy(p + 10, &zero, 4);
        memcpy(p + 14, &raw, 4);
    } else {
        memcpy(p + 2, &raw, 4);
    }
    // Unlocked before the call because the source locks the handle itself. For MSG_SET the
    // container stays the application's, and h frees it on return.
    GlobalUnlock(h.get());
    TW_CAPABILITY cap{nCap, nConType, h.get()};
    return Call(DG_CONTROL, DAT_CAPABILITY, MSG_SET, &cap);
}

// A frame is four TW_FIX32 values, 16 bytes, too long for the 4-byte item of TW_ONEVALUE. The
// container is therefore laid out by hand with 2 + 16 = 18 bytes.
TW_UINT16 TwainClient::SetFrameCap(double l, double t, double r, double b) {
    Global h(GlobalAlloc(GHND, 2 + sizeof(TW_FRAME)));
    auto* p = static_cast<uint8_t*>(GlobalLock(h.get()));
    const TW_UINT16 type = TWTY_FRAME;
    const TW_FRAME f{ToFix32(l), ToFix32(t), ToFix32(r), ToFix32(b)};
    memcpy(p, &type, 2);
    memcpy(p + 2, &f, sizeof f);
    GlobalUnlock(h.get());
    TW_CAPABILITY cap{ICAP_FRAMES, TWON_ONEVALUE, h.get()};
    return Call(DG_CONTROL, DAT_CAPABILITY, MSG_SET, &cap);
}

// Copies the container's raw bytes into pBytes, which is empty after a failure. *pConType is
// written only when a container came back, so callers set it beforehand.
TW_UINT16 TwainClient::GetCap(TW_UINT16 nCap, TW_UINT16 nMsg, TW_UINT16* pConType, std::vector<uint8_t>* pBytes) {
    TW_CAPABILITY cap{nCap, TWON_DONTCARE16, nullptr};
    const TW_UINT16 rc = Call(DG_CONTROL, DAT_CAPABILITY, nMsg, &cap);
    pBytes->clear();
    if (rc == TWRC_SUCCESS && cap.hContainer) {
        // A container returned by a get operation belongs to the application, which must free it.
        Global h(cap.hContainer);
        // GlobalSize may exceed the size asked for, so the byte count is an upper bound on the
        // content and not its exact length.
        const size_t n = GlobalSize(h.get());
        const auto* p = static_cast<const uint8_t*>(GlobalLock(h.get()));
        if (p) pBytes->assign(p, p + n);
        GlobalUnlock(h.get());
        *pConType = cap.ConType;
    }
    return rc;
}

bool TwainClient::Current(TW_UINT16 nCap, double* pValue) {
    TW_UINT16 con = 0;
    std::vector<uint8_t> b;
    // Six bytes are the type and the item. On any failure here *pValue stays untouched.
    if (GetCap(nCap, MSG_GETCURRENT, &con, &b) != TWRC_SUCCESS || con != TWON_ONEVALUE || b.size() < 6) return false;
    TW_UINT16 type;
    memcpy(&type, b.data(), 2);
    uint32_t raw;
    memcpy(&raw, b.data() + 2, 4);
    switch (type) {
    case TWTY_FIX32: {
        TW_FIX32 f;
        memcpy(&f, &raw, 4);
        *pValue = FromFix32(f);
        break;
    }
    // The sign depends on the type: low bits 0xFFFF are -1 as TWTY_INT16 but 65535 as TWTY_UINT16.
    case TWTY_INT16: *pValue = static_cast<int16_t>(raw & 0xffff); break;
    case TWTY_UINT16:
    case TWTY_BOOL: *pValue = raw & 0xffff; break;
    default: *pValue = static_cast<int32_t>(raw); break;
    }
    return true;
}

// Drains the queue without waiting. While a source is open each message is offered to it first,
// because its dialog lives on this thread's queue.
void TwainClient::Pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TW_EVENT ev{&msg, MSG_NULL};
        const TW_UINT16 rc = m_bSourceOpen ? Call(DG_CONTROL, DAT_EVENT, MSG_PROCESSEVENT, &ev) : TWRC_NOTDSEVENT;
        // Read before the return code is looked at, since a notification can accompany a message
        // the source has consumed.
        if (ev.TWMessage != MSG_NULL) m_messages.push_back(ev.TWMessage);
        // The source has handled this message; dispatching it as well would process it twice.
        if (rc == TWRC_DSEVENT) continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

bool TwainClient::Acquire(const AcquireOptions& o, std::vector<Image>* pImages, std::string* pError) {
    TW_USERINTERFACE ui{static_cast<TW_BOOL>(o.bShowUI ? 1 : 0), 0, m_hWnd};
    // Taken before enabling: a callback may queue MSG_XFERREADY while MSG_ENABLEDS still runs, and
    // it must count, whereas messages of an earlier acquisition must not.
    const size_t seen0 = m_messages.size();
    const TW_UINT16 rc = Call(DG_CONTROL, DAT_USERINTERFACE, o.bUiOnly ? MSG_ENABLEDSUIONLY : MSG_ENABLEDS, &ui);
    if (rc != TWRC_SUCCESS) {
        *pError = "MSG_ENABLEDS failed with " + std::to_string(rc) + ", condition " + std::to_string(Condition());
        return false;
    }
    const DWORD start = GetTickCount();
    size_t next = seen0;
    bool ok = true;
    bool close = false;
    while (!close) {
        // Unsigned subtraction survives the wrap of the tick count: from 0xFFFFFFF0 to 0x10 gives
        // 32 ms. The limit covers the whole acquisition, but is tested only between rounds, not
        // during a transfer.
        if (GetTickCount() - start > o.dwTimeoutMs) {
            *pError = "no close request from the source in time";
            ok = false;
            break;
        }
        Pump();
        // An index stays valid when a callback appends to the vector during Transfer; an iterator
        // might not.
        while (next < m_messages.size()) {
            const TW_UINT16 m = m_messages[next++];
            if (m == MSG_XFERREADY) {
                if (!Transfer(o, pImages, pError)) ok = false;
                if (o.bStopAfterImages) close = true;
            } else if (m == MSG_CLOSEDSREQ || m == MSG_CLOSEDSOK) {
                close = true;
            }
        }
        if (!ok) break;
        if (!close && o.onIdle) o.onIdle();
        // Wakes for new input or after 50 ms, so onIdle keeps running and messages queued by the
        // callback are noticed even when the thread's queue is silent.
        if (!close) MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    }
    // Reached after a timeout or a failed transfer too, because the source must be disabled before
    // it can be closed.
    TW_USERINTERFACE off{0, 0, m_hWnd};
    Call(DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS, &off);
    return ok;
}

// Fetches images until the source reports none pending. Those received before a failure stay in
// pImages.
bool TwainClient::Transfer(const AcquireOptions& o, std::vector<Image>* pImages, std::string* pError) {
    LARGE_INTEGER freq;
    QueryPerformanceFrequency(&freq);
    for (int guard = 0; guard < 1000; ++guard) {
        Image image;
        LARGE_INTEGER t0, t1;
        QueryPerformanceCounter(&t0);
        if (!(o.bMemory ? TransferMemory(&image, o.bDiscard, pError) : TransferNative(&image, pError))) {
            // Drops all pending transfers, so that the source leaves its transfer state and
            // Acquire can disable it.
            TW_PENDINGXFERS reset{};
            Call(DG_CONTROL, DAT_PENDINGXFERS, MSG_RESET, &reset);
            return false;
        }
        QueryPerformanceCounter(&t1);
        image.dTransferMs = 1000.0 * static_cast<double>(t1.QuadPart - t0.QuadPart) / static_cast<double>(freq.QuadPart);
        pImages->push_back(std::move(image));
        TW_PENDINGXFERS pending{};
        if (Call(DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, &pending) != TWRC_SUCCESS) {
            *pError = "MSG_ENDXFER failed";
            return false;
        }
        // Only zero ends the loop. A source that does not know how many images follow, as with a
        // feeder, reports 0xFFFF, which continues it.
        if (pending.Count == 0) return true;
    }
    return true;
}

bool TwainClient::TransferNative(Image* pImage, std::string* pError) {
    TW_IMAGEINFO info{};
    if (Call(DG_IMAGE, DAT_IMAGEINFO, MSG_GET, &info) != TWRC_SUCCESS) {
        *pError = "DAT_IMAGEINFO failed";
        return false;
    }
    TW_HANDLE h = nullptr;
    const TW_UINT16 rc = Call(DG_IMAGE, DAT_IMAGENATIVEXFER, MSG_GET, &h);
    // Anything but TWRC_XFERDONE ends here, including TWRC_CANCEL when the user stops the job.
    if (rc != TWRC_XFERDONE || !h) {
        *pError = "native transfer returned " + std::to_string(rc);
        return false;
    }
    // The DIB's memory now belongs to the application; the guard frees it once its bytes are
    // copied.
    Global dib(h);
    const size_t n = GlobalSize(dib.get());
    const auto* p = static_cast<const uint8_t*>(GlobalLock(dib.get()));
    pImage->dib.assign(p, p + n);
    GlobalUnlock(dib.get());
    pImage->nWidth = info.ImageWidth;
    pImage->nHeight = info.ImageLength;
    pImage->nDepth = info.BitsPerPixel;
    pImage->dXResolution = FromFix32(info.XResolution);
    pImage->dYResolution = FromFix32(info.YResolution);
    return true;
}

// Assembles the strips into the layout a native transfer gives: header, colour table, rows
// bottom-up. With bDiscard nothing is stored and dib stays empty, but the rows are still counted.
bool TwainClient::TransferMemory(Image* pImage, bool bDiscard, std::string* pError) {
    TW_IMAGEINFO info{};
    if (Call(DG_IMAGE, DAT_IMAGEINFO, MSG_GET, &info) != TWRC_SUCCESS) {
        *pError = "DAT_IMAGEINFO failed";
        return false;
    }
    TW_SETUPMEMXFER setup{};
    if (Call(DG_CONTROL, DAT_SETUPMEMXFER, MSG_GET, &setup) != TWRC_SUCCESS || setup.Preferred == 0) {
        *pError = "DAT_SETUPMEMXFER failed";
        return false;
    }
    const int depth = info.BitsPerPixel;
    // DIB rows are padded to 4 bytes: 1001 pixels of 1 bit give (1001 + 31) / 32 = 32 words, or
    // 128 bytes.
    const uint32_t stride = ((static_cast<uint32_t>(info.ImageWidth) * depth + 31) / 32) * 4;
    const uint32_t colours = depth == 24 ? 0 : (1u << depth);
    const size_t off = sizeof(BITMAPINFOHEADER) + colours * 4;
    std::vector<uint8_t>& dib = pImage->dib;
    if (!bDiscard) dib.assign(off + static_cast<size_t>(stride) * info.ImageLength, 0);
    BITMAPINFOHEADER bi{};
    bi.biSize = sizeof bi;
    bi.biWidth = info.ImageWidth;
    bi.biHeight = info.ImageLength;
    bi.biPlanes = 1;
    bi.biBitCount = static_cast<WORD>(depth);
    bi.biSizeImage = stride * static_cast<uint32_t>(info.ImageLength);
    // Dots per inch to dots per metre, rounded: 300 / 0.0254 is 11811.02, stored as 11811.
    bi.biXPelsPerMeter = bi.biYPelsPerMeter = static_cast<LONG>(FromFix32(info.XResolution) / 0.0254 + 0.5);
    bi.biClrUsed = colours;
    if (!bDiscard) {
        memcpy(dib.data(), &bi, sizeof bi);
        for (uint32_t i = 0; i < colours; ++i) {
            // Bit 0 is black and 1 white; at 8 bits, entry i is grey level i.
            const uint8_t v = static_cast<uint8_t>(depth == 1 ? (i ? 255 : 0) : i);
            const uint8_t quad[4] = {v, v, v, 0};
            memcpy(dib.data() + sizeof bi + 4 * i, quad, 4);
        }
    }
    std::vector<uint8_t> buffer(setup.Preferred);
    uint32_t rows = 0;
    for (int guard = 0; guard < 1000000; ++guard) {
        TW_IMAGEMEMXFER x{};
        // The application owns the buffer and reuses it for each strip, so the rows must be copied
        // out before the next call.
        x.Memory.Flags = TWMF_APPOWNS | TWMF_POINTER;
        x.Memory.Length = static_cast<TW_UINT32>(buffer.size());
        x.Memory.TheMem = buffer.data();
        const TW_UINT16 rc = Call(DG_IMAGE, DAT_IMAGEMEMXFER, MSG_GET, &x);
        if (rc != TWRC_SUCCESS && rc != TWRC_XFERDONE) {
            *pError = "memory transfer returned " + std::to_string(rc);
            return false;
        }
        rows += x.Rows;
        // Strips come top-down, colour as red, green, blue.
        for (uint32_t r = 0; r < x.Rows && !bDiscard; ++r) {
            const uint32_t y = x.YOffset + r;
            // Rows past the announced height are not copied; the subtraction below would otherwise
            // wrap.
            if (y >= static_cast<uint32_t>(info.ImageLength)) break;
            // Flips the order: with 100 rows, y = 0 goes to the last stored row, 99, and y = 99 to
            // the first.
            uint8_t* dst = dib.data() + off + static_cast<size_t>(stride) * (info.ImageLength - 1 - y);
            const uint8_t* src = buffer.data() + static_cast<size_t>(x.BytesPerRow) * r;
            // The source may pad its rows differently, so the shorter length is copied and any
            // remainder stays zero.
            memcpy(dst, src, stride < x.BytesPerRow ? stride : x.BytesPerRow);
            if (depth == 24)
                for (int i = 0; i < info.ImageWidth; ++i) std::swap(dst[3 * i], dst[3 * i + 2]);
        }
        // Tested after copying, because the call that returns TWRC_XFERDONE also delivers the last
        // strip.
        if (rc == TWRC_XFERDONE) break;
    }
    if (rows != static_cast<uint32_t>(info.ImageLength)) {
        *pError = "the memory transfer gave " + std::to_string(rows) + " rows of " + std::to_string(info.ImageLength);
        return false;
    }
    pImage->nWidth = info.ImageWidth;
    pImage->nHeight = info.ImageLength;
    pImage->nDepth = depth;
    pImage->dXResolution = FromFix32(info.XResolution);
    pImage->dYResolution = FromFix32(info.YResolution);
    return true;
}

bool WriteBmp(const Image& image, const std::string& strPath) {
    FILE* f = fopen(strPath.c_str(), "wb");
    if (!f) return false;
    BITMAPINFOHEADER bi;
    if (image.dib.size() < sizeof bi) {
        fclose(f);
        return false;
    }
    memcpy(&bi, image.dib.data(), sizeof bi);
    // biClrUsed of zero means a full table, 256 entries at 8 bits. It fixes where the pixels
    // start: 14 + 40 + 1024 = 1078 there, 54 at 24 bits.
    const uint32_t colours = bi.biBitCount <= 8 ? (bi.biClrUsed ? bi.biClrUsed : 1u << bi.biBitCount) : 0;
    BITMAPFILEHEADER fh{};
    fh.bfType = 0x4D42;
    fh.bfSize = static_cast<DWORD>(sizeof fh + image.dib.size());
    fh.bfOffBits = static_cast<DWORD>(sizeof fh + bi.biSize + colours * 4);
    const bool ok = fwrite(&fh, sizeof fh, 1, f) == 1 && fwrite(image.dib.data(), 1, image.dib.size(), f) == image.dib.size();
    // fclose comes first so that the file is closed even after a failed write; it also reports
    // errors in flushing buffered data.
    return fclose(f) == 0 && ok;
}

}  // namespace twapp
