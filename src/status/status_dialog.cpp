#include "status/status_dialog.h"

#include <optional>
#include <string_view>

#include "common/device_family.h"
#include "common/product_caption.h"
#include "log/log.h"
#include "resources/resource.h"
#include "status/status_dialog_rules.h"
#include "status/status_table.h"
#include "win/controls.h"
#include "win/deferred_delete.h"
#include "win/dpi.h"
#include "win/format_message.h"
#include "win/message_box.h"
#include "win/strings.h"

namespace {

// wchar_t is 16 bits on this platform: the plain logic's UTF-16 carries over
// unit for unit.
std::wstring ToWide(std::u16string_view s) {
    return std::wstring(s.begin(), s.end());
}
std::u16string ToU16(const std::wstring& s) {
    return std::u16string(s.begin(), s.end());
}

// The busy state that shows the wait cursor.
constexpr int kBusyWaitCursor = 7;

// The dialog's font, bold and larger, for the heading and the status line:
// this height at 96 dpi, at the window's DPI like the body.
constexpr LONG kBoldFontHeight = -14;
constexpr LONG kBoldFontWeight = FW_BOLD;

// The height a static control needs for strText wrapped at nWidth, in its font.
int TextHeight(HWND hCtl, const std::wstring& strText, int nWidth) {
    const nortw::win::WindowDC dc(hCtl);
    if (!dc) return 0;
    const HFONT hFont = reinterpret_cast<HFONT>(SendMessageW(hCtl, WM_GETFONT, 0, 0));
    const nortw::win::SelectedObject font(dc.get(), hFont);
    RECT rc = {0, 0, nWidth, 0};
    DrawTextW(dc.get(), strText.c_str(), static_cast<int>(strText.size()), &rc,
              DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    return rc.bottom - rc.top;
}

void MoveToRect(HWND hCtl, HWND hDlg, const nortw::Rect& rcScreen) {
    RECT rc = {rcScreen.left, rcScreen.top, rcScreen.right, rcScreen.bottom};
    // A count of 2 maps both corners of the rectangle from screen to client coordinates, which is
    // what MoveWindow expects for a child window.
    MapWindowPoints(nullptr, hDlg, reinterpret_cast<POINT*>(&rc), 2);
    MoveWindow(hCtl, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, TRUE);
}

}  // namespace

CStatusDialog::CStatusDialog(const std::string& strUserName, const std::string& strProfileName,
                             CancelCallback pfnCancelCallback, HWND hParent)
    : Dialog(IDD_STATUS, hParent),
      m_strUserName(strUserName),
      m_strProfileName(strProfileName),
      m_pfnCancelCallback(pfnCancelCallback),
      m_hParent(hParent) {
    WriteLog("+CStatusDialog::CStatusDialog()");
    // A failed creation is only logged: the public methods that touch the window test Hwnd()
    // first. During this call the object is still a plain CStatusDialog, so a derived class's Text
    // is not in effect yet.
    if (!CreateModeless(hParent)) WriteLog("CStatusDialog::CStatusDialog() -> window not created");
    WriteLog("-CStatusDialog::CStatusDialog()");
}

CStatusDialog::~CStatusDialog() {
    // The window goes while the font its texts use still exists.
    Destroy();
}

void CStatusDialog::SetDeviceFamily(int nFamily) {
    m_nDeviceFamily = nFamily;
}

// Only stores the values; the window keeps its old texts until LayoutTexts runs again, normally
// through ShowStatus.
void CStatusDialog::SetJobInfo(int nWaitingValue, const std::string& strUserName, const std::string& strProfileName) {
    m_nWaitingValue = nWaitingValue;
    m_strUserName = strUserName;
    m_strProfileName = strProfileName;
}

void CStatusDialog::ShowStatus() {
    if (!Hwnd()) return;
    ShowWindow(Hwnd(), SW_SHOW);
    LayoutTexts();
    // Paints at once, so the new texts appear even if the host is slow to return to its message
    // loop.
    UpdateWindow(Hwnd());
    BringWindowToTop(Hwnd());
}

// The flag is updated before the button's text is chosen from it, so both agree. WAITING, for
// example, sets the flag to 1, shows the window, fills the status line and gives the button its
// transfer text; CLOSESTATUS leaves the flag alone, hides the window and empties the line.
void CStatusDialog::UpdateStatus(int nStatus) {
    WriteLog("+CStatusDialog::UpdateStatus()");
    const nortw::StatusDialogRow& row = nortw::StatusDialogRowFor(nStatus);
    if (row.pszLog) WriteLog(row.pszLog);
    switch (row.eTransfer) {
        case nortw::TransferChange::Start:
            m_nTransfer = 1;
            break;
        case nortw::TransferChange::Stop:
            m_nTransfer = 0;
            break;
        case nortw::TransferChange::Keep:
            break;
    }
    if (row.bShow) ShowStatus();
    if (row.bHide && Hwnd()) ShowWindow(Hwnd(), SW_HIDE);
    if (Hwnd()) {
        SetItemText(IDC_STATUS_LINE, row.nLineId ? Text(row.nLineId) : std::wstring());
        SetItemText(IDCANCEL, Text(m_nTransfer == 1 ? IDS_STATUS_BUTTON_TRANSFER : IDS_STATUS_BUTTON_IDLE));
    }
    WriteLog("-CStatusDialog::UpdateStatus()");
}

// The pointer itself changes with the next WM_SETCURSOR, where OnMessage looks at this value.
void CStatusDialog::SetBusyState(int nState) {
    nortw::win::ScopedLock lock(m_csBusy);
    m_nBusyState = nState;
}

void CStatusDialog::LayoutTexts() {
    if (!Hwnd()) return;
    const std::wstring strUser = nortw::win::Widen(m_strUserName);
    const std::wstring strProfile = nortw::win::Widen(m_strProfileName);
    if (m_nDeviceFamily != nortw::kPrismFamily) {
        // German counts one minute in the singular.
        const std::optional<std::wstring> strWaiting =
            m_nWaitingValue == 1 ? std::optional<std::wstring>(Text(IDS_STATUS_WAITING_STEP_ONE))
                                 : nortw::win::FormatInserts(Text(IDS_STATUS_WAITING_STEP), {std::to_wstring(m_nWaitingValue)});
        if (!strWaiting) return;
        SetItemText(IDC_STATUS_WAITING, *strWaiting);
        SetItemText(IDC_STATUS_PROFILE,
                    ToWide(nortw::QuotedJobNames(ToU16(strUser), ToU16(strProfile), ToU16(Text(IDS_STATUS_PROFILE_SUFFIX)))));
        return;
    }
    const std::optional<std::wstring> strStep2 = nortw::win::FormatInserts(Text(IDS_STATUS_PRISM_STEP2), {strProfile});
    if (!strStep2) return;
    RECT rc;
    GetWindowRect(Item(IDC_STATUS_STEPS), &rc);
    const int nWidth = rc.right - rc.left;
    const std::wstring texts[3] = {Text(IDS_STATUS_PRISM_STEP1), *strStep2, Text(IDS_STATUS_PRISM_STEP3)};
    const int nLine = TextHeight(Item(IDC_STATUS_STEPS), L"X", nWidth);
    const int32_t anHeights[3] = {TextHeight(Item(IDC_STATUS_WAITING), texts[0], nWidth),
                                  TextHeight(Item(IDC_STATUS_STEP1), texts[1], nWidth),
                                  TextHeight(Item(IDC_STATUS_PROFILE), texts[2], nWidth)};
    // Under the text of 1057, not under its whole height.
    const int nTextBottom = rc.top + TextHeight(Item(IDC_STATUS_STEPS), ItemTextW(IDC_STATUS_STEPS), nWidth);
    const nortw::StackedRects stack =
        nortw::StackTexts(rc.left, rc.right, nTextBottom, anHeights, nLine,
                          nortw::win::ScaleToWindow(nortw::kStackedTextGapAt96, Hwnd()));
    for (int nId : {IDC_STATUS_STEP1_NUMBER, IDC_STATUS_STEP2_NUMBER}) {
        MoveWindow(Item(nId), 0, 0, 0, 0, TRUE);
        SetItemText(nId, std::wstring());
    }
    MoveToRect(Item(IDC_STATUS_WAITING), Hwnd(), stack.a);
    SetItemText(IDC_STATUS_WAITING, texts[0]);
    MoveToRect(Item(IDC_STATUS_STEP1), Hwnd(), stack.b);
    SetItemText(IDC_STATUS_STEP1, texts[1]);
    MoveToRect(Item(IDC_STATUS_PROFILE), Hwnd(), stack.c);
    SetItemText(IDC_STATUS_PROFILE, texts[2]);
}

// IsDialogMessageA handles the message as well as testing it, so after TRUE the host must not
// translate or dispatch it again.
BOOL CStatusDialog::FilterMessage(MSG* pMsg) {
    if (!pMsg || !Hwnd() || !IsWindow(Hwnd())) return FALSE;
    return IsDialogMessageA(Hwnd(), pMsg);
}

std::wstring CStatusDialog::Text(UINT nId) const {
    return nortw::win::LoadTextW(nId);
}

std::wstring CStatusDialog::ItemTextW(int nId) const {
    return nortw::win::Window(Item(nId)).TextW();
}

void CStatusDialog::SetItemText(int nId, const std::wstring& strText) const {
    SetWindowTextW(Item(nId), strText.c_str());
}

BOOL CStatusDialog::OnInitDialog() {
    const std::optional<std::wstring> strCaption = nortw::win::FormatInserts(
        Text(IDS_NET_CAPTION), {nortw::MakerInsert(nortw::kMakerName), nortw::SeriesInsert(nortw::kSeriesName)});
    if (strCaption) SetWindowTextW(Hwnd(), strCaption->c_str());

    MakeBoldFont(nortw::win::WindowDpi(Hwnd()));
    nortw::win::ProgressBar(Item(IDC_STATUS_PROGRESS)).SetRange(0, 100);
    LayoutTexts();
    return TRUE;
}

void CStatusDialog::MakeBoldFont(UINT nDpi) {
    LOGFONTW lf = {};
    HFONT hDialogFont = reinterpret_cast<HFONT>(SendMessageW(Hwnd(), WM_GETFONT, 0, 0));
    if (!hDialogFont) hDialogFont = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    if (!GetObjectW(hDialogFont, sizeof lf, &lf)) return;
    lf.lfHeight = nortw::win::ScaleToDpi(kBoldFontHeight, nDpi);
    lf.lfWeight = kBoldFontWeight;
    nortw::win::Font font(CreateFontIndirectW(&lf));
    if (!font) return;
    for (int nId : {IDC_STATUS_HEADING, IDC_STATUS_LINE})
        SendMessageW(Item(nId), WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), TRUE);
    // The controls use the new font now: the old one can go.
    m_fontBold = std::move(font);
}

void CStatusDialog::OnDpiChanged(UINT nDpi) {
    MakeBoldFont(nDpi);
    // The stacked texts are placed in pixels.
    LayoutTexts();
}

void CStatusDialog::ReportProgress(int nStatus, int nValue) {
    if (m_progress.Report(nStatus, nValue)) ShowProgress();
}

void CStatusDialog::ShowProgress() {
    if (!Hwnd() || !m_progress.bShown) return;
    // What to do at the device is done: the transfer takes its place.
    for (int nId : {IDC_STATUS_STEPS, IDC_STATUS_STEP1_NUMBER, IDC_STATUS_STEP1, IDC_STATUS_STEP2_NUMBER,
                    IDC_STATUS_WAITING, IDC_STATUS_PROFILE})
        ShowWindow(Item(nId), SW_HIDE);
    const nortw::win::ProgressBar bar(Item(IDC_STATUS_PROGRESS));
    bar.SetPos(m_progress.BarPos());
    bar.Show(m_progress.BarShown());
    std::wstring strLine;
    if (m_progress.nPercent >= 0)
        strLine = nortw::win::FormatInserts(Text(IDS_STATUS_PROGRESS_PERCENT), {std::to_wstring(m_progress.nPercent)})
                      .value_or(std::wstring());
    if (m_progress.nPages > 0) {
        const std::wstring strPages =
            m_progress.nPages == 1
                ? Text(IDS_STATUS_PROGRESS_ONE_PAGE)
                : nortw::win::FormatInserts(Text(IDS_STATUS_PROGRESS_PAGES), {std::to_wstring(m_progress.nPages)})
                      .value_or(std::wstring());
        strLine = strLine.empty() ? strPages : strLine + L" \u2013 " + strPages;
    }
    SetItemText(IDC_STATUS_PROGRESS_TEXT, strLine);
    ShowWindow(Item(IDC_STATUS_PROGRESS_TEXT), strLine.empty() ? SW_HIDE : SW_SHOW);
}

// Enter must not close the window: only the end of the job does.
void CStatusDialog::OnOK() {}

void CStatusDialog::OnCancel() {
    WriteLog("+CStatusDialog::OnCancel()");
    if (m_nTransfer == 1) {
        WriteLog("+CStatusDialog::OnCancel() Scan not complete");
        const std::wstring strPattern = Text(IDS_CANCEL_CAPTION);
        const std::wstring strCaption =
            nortw::win::FormatInserts(strPattern, {nortw::MakerInsert(nortw::kMakerName)}).value_or(strPattern);
        // The host's status reports arrive in the question's loop; the job
        // may end there.
        ++m_nHandlerDepth;
        const int nAnswer = nortw::win::ShowMessageBox(Hwnd(), Text(IDS_CANCEL_QUESTION), strCaption, MB_YESNO,
                                                       MB_ICONEXCLAMATION);
        --m_nHandlerDepth;
        // A window gone meanwhile: the job ended while the question was open.
        if (nAnswer == IDYES && Hwnd()) {
            // The state first: a host may end the job from inside its
            // callback.
            const bool bCallback = m_pfnCancelCallback != nullptr;
            if (bCallback) SetBusyState(kBusyWaitCursor);
            m_nTransfer = 0;
            // The network dialog stays disabled: the job runs until the host
            // reports its end, and a second Send inside it would nest a scan
            // in the running one.
            if (bCallback) CallCancelCallback();
        }
    }
    WriteLog("-CStatusDialog::OnCancel()");
}

// The pointer must not be null; both callers check it.
void CStatusDialog::CallCancelCallback() {
    // The host may end the job from inside its callback: an owner that
    // deletes this object then must wait, as for a loop of ours.
    const nortw::win::ModalLoop hostRuns;
    // A counter rather than a flag, because handlers nest: if the session ends while the cancel
    // question is open, the depth goes from 1 to 2 and back to 1, and InHandler stays true for the
    // question.
    ++m_nHandlerDepth;
    m_pfnCancelCallback();
    --m_nHandlerDepth;
}

void CStatusDialog::CancelForSessionEnd() {
    if (m_bSessionEndCancelled) return;
    // Set before the callback, so a second notice that arrives during the callback or later
    // returns at once, without another call or wait.
    m_bSessionEndCancelled = true;
    if (m_pfnCancelCallback) CallCancelCallback();
    // Gives the host time to stop the device before the session ends.
    Sleep(nortw::kEndSessionWaitMs);
}

// True means the message is dealt with and lResult is its answer; false leaves it to the caller.
bool CStatusDialog::OnMessage(UINT nMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult) {
    switch (nMsg) {
        case WM_SETCURSOR:
            if (m_nBusyState != kBusyWaitCursor) return false;
            SetCursor(LoadCursor(nullptr, IDC_WAIT));
            // TRUE ends the cursor handling; otherwise the default processing could put the normal
            // cursor back.
            lResult = TRUE;
            return true;
        case WM_ENDSESSION:
            lResult = 0;
            // A wParam of FALSE means the session goes on after all, so the job is left running.
            if (wParam) CancelForSessionEnd();
            return true;
        case WM_POWERBROADCAST:
            if (wParam != PBT_APMQUERYSUSPEND && wParam != PBT_APMSUSPEND) return false;
            lResult = BROADCAST_QUERY_DENY;
            return true;
        default:
            return false;
    }
}
