// The images of one acquisition and how they leave the source: image info,
// native transfer (a DIB in global memory), memory transfer (strips into the
// application's buffers), and the pending count. Pages come from the scanner
// one at a time and are read row by row.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "capabilities.h"
#include "dsm_link.h"
#include "page_source.h"
#include "scanner.h"

namespace norvela {

class Transfers {
public:
    Transfers() = default;
    ~Transfers();
    Transfers(const Transfers&) = delete;
    Transfers& operator=(const Transfers&) = delete;

    // Before a native acquisition's scan: its first DIB, sized for the
    // settings, is taken now, so that a page that cannot be held is refused
    // before anything is scanned. False when there is no memory for it.
    bool Reserve(const Settings& s);
    // Queues the scanner's pages of an acquisition begun with s, at most
    // nLimit of them (-1: all).
    void Start(Scanner* pScanner, const Settings& s, int nLimit);
    void Clear();
    // Told as each image moves on: its number from 1, of how many (-1 when
    // unknown), and the part of it sent.
    using Progress = std::function<void(int nPage, int nPages, double dDone)>;
    void SetProgress(Progress progress) { m_progress = std::move(progress); }
    int Pending() const { return m_nPending; }
    int Delivered() const { return m_nDelivered; }

    Result Info(TW_IMAGEINFO* p);
    // The transfers below end with TWRC_CANCEL when the user cancelled the
    // acquisition while the page was awaited.
    // TWRC_XFERDONE with the DIB's handle, owned by the application from then.
    Result Native(HGLOBAL* pHandle);
    static void SetupMemory(const Settings& s, TW_SETUPMEMXFER* p);
    // TWRC_SUCCESS for a strip, TWRC_XFERDONE for the last one.
    Result Memory(const DsmLink& link, TW_IMAGEMEMXFER* p);
    // TWRC_XFERDONE once the page is in the file, complete; nothing is left
    // behind when it could not be written.
    Result File(const std::string& strPath, TW_UINT16 nFormat);
    // The current image is done with (sent or not); the count left.
    int EndOne();

    // What a failed page said.
    const std::string& Error() const { return m_strError; }

private:
    // The current page, taken from the scanner when first needed.
    Result Page();
    void Report(int nRowsDone);

    Scanner* m_pScanner = nullptr;
    Settings m_settings;
    int m_nPending = 0;
    int m_nDelivered = 0;
    bool m_bDone = false;  // the current image has been transferred in full
    bool m_bCancelled = false;  // the user cancelled while the page was awaited
    int m_nNextRow = 0;
    std::unique_ptr<PageSource> m_pPage;
    Progress m_progress;
    int m_nTotal = 0;  // images of the acquisition, -1 when unknown
    std::string m_strError;
    void DropReserved();
    HGLOBAL m_hReserved = nullptr;  // the first native DIB, taken by Reserve
};

}  // namespace norvela
