// CTwainToolTip: the tool tip control of the network dialogs. Each tool is a
// control of the dialog, identified by its window; the dialog supplies the
// text whenever a tip is about to show.
#pragma once

#include <windows.h>

#include <string>

#include "win/controls.h"

class CTwainToolTip : public nortw::win::ToolTip {
public:
    CTwainToolTip() = default;
    // Destroys the tool tip window.
    ~CTwainToolTip();
    CTwainToolTip(const CTwainToolTip&) = delete;
    CTwainToolTip& operator=(const CTwainToolTip&) = delete;

    // Registers hCtl as a tool identified by its window and subclassed by the
    // tool tip; the control's parent receives the notifications. pszText is
    // the tip's text or LPSTR_TEXTCALLBACKA to be asked each time.
    bool AddControlTool(HWND hCtl, LPSTR pszText);
    // Takes hCtl's tool back, and with it the tool tip's subclassing of the
    // control. A dialog does this while its controls still exist: the tool
    // tip outlives their windows, and subclassing left on a destroyed
    // control is never freed.
    void RemoveControlTool(HWND hCtl);

    // The control a text request (TTN_GETDISPINFOA or W) asks about; null
    // when pHdr is no text request of a tool registered by its window.
    static HWND RequestedControl(const NMHDR* pHdr);
    // Answers a text request with strText. The text is handed over as a
    // pointer to strText's buffer, which gets room for at least 100
    // characters; the owner keeps strText unchanged until the next request.
    // A UTF-16 request gets a copy held by this object (widened from the
    // ANSI code page: for names that are ANSI by contract).
    void SupplyText(NMHDR* pHdr, std::string& strText);
    // The whole answer of a dialog: empties strText; for a disabled control
    // supplies nothing, so no tip shows; otherwise loads string nStringId
    // (0: none, the empty text) into strText and supplies it; a UTF-16
    // request gets the string as stored.
    void AnswerTextRequest(NMHDR* pHdr, std::string& strText, UINT nStringId);

private:
    std::wstring m_strTextW;
};
