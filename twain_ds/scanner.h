// What the source scans with: the simulator or a device. The source asks it
// for what capabilities negotiate over, hands its scan core and record lists
// to the dialog, runs the dialog's Scan and Preview jobs through it, and
// takes the pages of an acquisition from it. Everything runs on the thread
// that opened the source; a scanner that works elsewhere posts its results
// to the owner window given to OpenScanner and handles them in
// OnWindowMessage.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "NorTwUI.h"
#include "capabilities.h"
#include "page_source.h"
#include "sim/record.h"

namespace norvela {

class Scanner {
public:
    virtual ~Scanner() = default;

    // Handed to NorTwUI.dll.
    virtual ScanCore* DialogCore() = 0;
    virtual DeviceFacts Facts() const = 0;
    // The lists of the dialog's settings record.
    virtual sim::RecordSetup RecordLists() const = 0;
    // The device the network dialog (Send, no preview) is shown for; null
    // for the local dialog.
    virtual ScanDevice* NetworkDevice() { return nullptr; }
    // The name the device's remembered settings are kept under.
    virtual std::string DeviceKey() const { return "Scanner"; }

    // The dialog's job. onStatus carries the status codes for the
    // indicator; onDone comes once, after the last status.
    struct JobEvents {
        std::function<void(int nStatus, int nValue)> onStatus;
        std::function<void(bool bCancelled)> onDone;
    };
    virtual bool StartJob(bool bPreview, const ScanSettings& chosen, JobEvents events) = 0;
    // The user's cancel: the job reports it and ends with onDone(true).
    virtual void CancelJob() = 0;
    // The dialog goes: the job stops at once and calls nothing any more.
    virtual void AbandonJob() = 0;
    virtual bool JobRunning() const = 0;
    // A finished preview's image, into the dialog.
    virtual bool DeliverPreview(CTwainGUI* pGui) = 0;

    // A message of the owner window: true when it was the scanner's. The
    // source's own messages lie below WM_APP + 0x60; a scanner posts its own
    // from WM_APP + 0x60 up, and its timers take ids of its own (the
    // simulator's job timer is SimScanner::kJobTimer).
    virtual bool OnWindowMessage(UINT nMsg, WPARAM wParam, LPARAM lParam) = 0;
    // Ends at once whatever search of the network runs for the dialog, so
    // the dialog's search thread returns before the dialog goes.
    virtual void CancelSearches() {}

    // The acquisition with the negotiated settings.
    virtual Result BeginAcquisition(const Settings& s, std::string* pError) = 0;
    // Null when no page is left or the page failed (then *pCc says why).
    virtual std::unique_ptr<PageSource> NextPage(TW_UINT16* pCc, std::string* pError) = 0;
    // Pages not yet taken by NextPage; -1 when the device cannot tell.
    virtual int PagesLeft() const = 0;
    // The user cancelled the acquisition in the scanner's own window: the
    // transfer asked for next ends with TWRC_CANCEL, and no page follows.
    virtual bool AcquisitionCancelled() const { return false; }
    // How far the transfer of the acquisition's page nPage (from 1) is, as
    // the progress window hears it: for a status window of the scanner's own.
    virtual void TransferProgress(int nPage, double dDone) {}
    virtual void EndAcquisition(bool bCancelled) = 0;
};

// The scanner of this session. hOwner is the source's message window.
std::unique_ptr<Scanner> OpenScanner(HWND hOwner, std::string* pError);

}  // namespace norvela
