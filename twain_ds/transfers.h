// The images of one acquisition and how they leave the source: image info,
// native transfer (a DIB in global memory), memory transfer (strips into the
// application's buffers), and the pending count.
#pragma once

#include <windows.h>

#include <string>

#include "capabilities.h"
#include "dsm_link.h"
#include "page_image.h"

namespace norvela {

class Transfers {
public:
    // Queues nImages images scanned with s.
    void Start(const Settings& s, int nImages);
    void Clear();
    int Pending() const { return m_nPending; }
    int Delivered() const { return m_nDelivered; }
    bool Started() const { return m_nNextRow > 0 || m_bDone; }

    Result Info(TW_IMAGEINFO* p);
    // TWRC_XFERDONE with the DIB's handle, owned by the application from then.
    Result Native(HGLOBAL* pHandle);
    static void SetupMemory(const Settings& s, TW_SETUPMEMXFER* p);
    // TWRC_SUCCESS for a strip, TWRC_XFERDONE for the last one.
    Result Memory(const DsmLink& link, TW_IMAGEMEMXFER* p);
    // The current image is done with (sent or not); the count left.
    int EndOne();

    // What a failed render said.
    const std::string& Error() const { return m_strError; }

private:
    bool Ready();

    Settings m_settings;
    int m_nPending = 0;
    int m_nDelivered = 0;
    bool m_bRendered = false;
    bool m_bDone = false;  // the current image has been transferred in full
    int m_nNextRow = 0;
    PageImage m_page;
    std::string m_strError;
};

}  // namespace norvela
