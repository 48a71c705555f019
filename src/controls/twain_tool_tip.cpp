/*
 * Registers dialog controls as tools and answers the tool tip's requests for their text. A request
 * leads from its header to the control's window, then to a string whose buffer the tool tip reads
 * directly. That buffer belongs to the caller for ANSI requests and to this object for UTF-16
 * ones, so it must stay unchanged after the call returns.
 */
#include "controls/twain_tool_tip.h"

#include "win/module.h"
#include "win/strings.h"

namespace {
constexpr size_t kMinTextRoom = 100;
}

CTwainToolTip::~CTwainToolTip() {
    Destroy();
}

bool CTwainToolTip::AddControlTool(HWND hCtl, LPSTR pszText) {
    if (!m_hWnd || !hCtl) return false;
    TOOLINFOA ti = {};
    // The size without the reserved pointer, which comctl32 before 6 rejects.
    ti.cbSize = TTTOOLINFOA_V2_SIZE;
    ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    ti.hwnd = GetParent(hCtl);
    ti.uId = reinterpret_cast<UINT_PTR>(hCtl);
    ti.hinst = nortw::win::ModuleInstance();
    ti.lpszText = pszText;
    return AddTool(ti);
}

void CTwainToolTip::RemoveControlTool(HWND hCtl) {
    if (!m_hWnd || !hCtl) return;
    TOOLINFOA ti = {};
    ti.cbSize = TTTOOLINFOA_V2_SIZE;
    // Parent and control window together identify the tool, so both must be the same as when
    // AddControlTool registered it.
    ti.hwnd = GetParent(hCtl);
    ti.uId = reinterpret_cast<UINT_PTR>(hCtl);
    DelTool(ti);
}

HWND CTwainToolTip::RequestedControl(const NMHDR* pHdr) {
    if (!pHdr || (pHdr->code != TTN_GETDISPINFOA && pHdr->code != TTN_GETDISPINFOW)) return nullptr;
    // The flags lie behind the text buffer, whose size differs between the two.
    const UINT uFlags = pHdr->code == TTN_GETDISPINFOW ? reinterpret_cast<const NMTTDISPINFOW*>(pHdr)->uFlags
                                                       : reinterpret_cast<const NMTTDISPINFOA*>(pHdr)->uFlags;
    // Without this flag idFrom is a plain number, not a window handle.
    if (!(uFlags & TTF_IDISHWND)) return nullptr;
    return reinterpret_cast<HWND>(pHdr->idFrom);
}

void CTwainToolTip::SupplyText(NMHDR* pHdr, std::string& strText) {
    if (!pHdr) return;
    // Reserving can move the buffer, so it comes before any pointer is taken.
    if (strText.capacity() < kMinTextRoom) strText.reserve(kMinTextRoom);
    if (pHdr->code == TTN_GETDISPINFOW) {
        auto* pInfo = reinterpret_cast<NMTTDISPINFOW*>(pHdr);
        m_strTextW = nortw::win::Widen(strText);
        if (m_strTextW.capacity() < kMinTextRoom) m_strTextW.reserve(kMinTextRoom);
        pInfo->hinst = nullptr;
        pInfo->lpszText = &m_strTextW[0];
    } else if (pHdr->code == TTN_GETDISPINFOA) {
        auto* pInfo = reinterpret_cast<NMTTDISPINFOA*>(pHdr);
        pInfo->hinst = nullptr;
        pInfo->lpszText = &strText[0];
    }
}

void CTwainToolTip::AnswerTextRequest(NMHDR* pHdr, std::string& strText, UINT nStringId) {
    HWND hCtl = RequestedControl(pHdr);
    strText.clear();
    if (!hCtl || !IsWindowEnabled(hCtl)) return;
    if (nStringId) strText = nortw::win::LoadText(nStringId);
    SupplyText(pHdr, strText);
    // A UTF-16 request gets the text as stored, not back from the code page.
    if (pHdr->code == TTN_GETDISPINFOW) {
        // This assignment may reallocate the buffer SupplyText pointed to, so lpszText is set
        // again below.
        m_strTextW = nStringId ? nortw::win::LoadTextW(nStringId) : std::wstring();
        if (m_strTextW.capacity() < kMinTextRoom) m_strTextW.reserve(kMinTextRoom);
        reinterpret_cast<NMTTDISPINFOW*>(pHdr)->lpszText = &m_strTextW[0];
    }
}
