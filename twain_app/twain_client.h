// A TWAIN application's side of the protocol: loads the source manager,
// lists and opens sources, negotiates, and acquires images by native or
// memory transfer through the application's own message loop.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "protocol.h"

namespace twapp {

struct Image {
    int nWidth = 0, nHeight = 0, nDepth = 0;
    double dXResolution = 0, dYResolution = 0;
    std::vector<uint8_t> dib;  // header, colour table, bottom-up rows; empty when discarded
    double dTransferMs = 0;    // from DAT_IMAGEINFO to the transfer's end
};

struct AcquireOptions {
    bool bShowUI = false;
    bool bMemory = false;
    bool bUiOnly = false;        // MSG_ENABLEDSUIONLY
    DWORD dwTimeoutMs = 60000;
    // Called from the loop while the source is enabled, about every 50 ms.
    std::function<void()> onIdle;
    // Called once the source has asked to be closed; the loop then disables it.
    bool bStopAfterImages = false;  // disable once the images are in, without waiting for a close request
    // Memory transfers only: the rows are counted, not kept, so that the
    // process's memory is the source's (for measurements).
    bool bDiscard = false;
};

class TwainClient {
public:
    TwainClient();
    ~TwainClient();
    TwainClient(const TwainClient&) = delete;
    TwainClient& operator=(const TwainClient&) = delete;

    bool OpenManager(std::string* pError);
    std::vector<TW_IDENTITY> Sources();
    bool OpenSource(const char* pszProductName, std::string* pError);
    // A TWAIN 2 application's way to hear from the source: DAT_CALLBACK
    // (bSecond: DAT_CALLBACK2). The messages land in Messages() as well.
    TW_UINT16 RegisterCallback(bool bSecond);
    int CallbackCalls() const { return m_nCallbacks; }
    void CloseSource();
    void CloseManager();

    TW_UINT16 Call(TW_UINT32 dg, TW_UINT16 dat, TW_UINT16 msg, TW_MEMREF p);
    // The source's condition code (DAT_STATUS), which it clears.
    TW_UINT16 Condition();

    // One value in a container of the given type.
    TW_UINT16 SetCap(TW_UINT16 nCap, TW_UINT16 nItemType, double dValue, TW_UINT16 nConType = TWON_ONEVALUE);
    TW_UINT16 SetFrameCap(double l, double t, double r, double b);
    // The container's bytes and type, as the source answered.
    TW_UINT16 GetCap(TW_UINT16 nCap, TW_UINT16 nMsg, TW_UINT16* pConType, std::vector<uint8_t>* pBytes);
    // The current value as a number.
    bool Current(TW_UINT16 nCap, double* pValue);

    // Enables the source, transfers what it offers, and disables it when it
    // asks to be closed. False on timeout or a failed transfer.
    bool Acquire(const AcquireOptions& options, std::vector<Image>* pImages, std::string* pError);

    // Messages the source sent (MSG_XFERREADY, MSG_CLOSEDSREQ, ...), in order.
    const std::vector<TW_UINT16>& Messages() const { return m_messages; }
    HWND Window() const { return m_hWnd; }
    TW_IDENTITY& Source() { return m_source; }
    bool ManagerIsTwain2() const { return m_bDsm2; }
    void Pump();

private:
    bool Transfer(const AcquireOptions& o, std::vector<Image>* pImages, std::string* pError);
    bool TransferNative(Image* pImage, std::string* pError);
    bool TransferMemory(Image* pImage, bool bDiscard, std::string* pError);

    HMODULE m_hDsm = nullptr;
    DSMENTRYPROC m_pfnEntry = nullptr;
    HWND m_hWnd = nullptr;
    TW_IDENTITY m_app{};
    TW_IDENTITY m_source{};
    bool m_bManagerOpen = false, m_bSourceOpen = false;
    bool m_bDsm2 = false;
    std::vector<TW_UINT16> m_messages;
    int m_nCallbacks = 0;
    static TW_UINT16 TW_CALLINGSTYLE OnCallback(TW_IDENTITY* pOrigin, TW_IDENTITY* pDest, TW_UINT32 dg, TW_UINT16 dat,
                                                 TW_UINT16 msg, TW_MEMREF pData);
};

// A DIB as a .bmp file.
bool WriteBmp(const Image& image, const std::string& strPath);

}  // namespace twapp
