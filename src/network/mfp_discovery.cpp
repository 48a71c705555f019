#include "network/mfp_discovery.h"

#include <commctrl.h>

#include <new>

#include "common/geometry.h"
#include "common/host_list.h"
#include "controls/help_popup.h"
#include "dialog_base/device_failure.h"
#include "dialog_base/name_filter.h"
#include "log/log.h"
#include "resources/resource.h"
#include "win/custom_window.h"
#include "win/dpi.h"
#include "win/message_box.h"
#include "win/strings.h"

namespace {

constexpr int kBusy = 7;
constexpr int kColumnCount = 3;

// Posted by the worker to the receiver: wParam the search, lParam its
// SearchResult, which the receiver then owns.
constexpr UINT kSearchDoneMsg = WM_APP + 0x31;
// A search waits for the previous worker to end: checked on this timer.
constexpr UINT_PTR kRetryTimer = 1;
constexpr UINT kRetryMs = 10;

struct Column {
    UINT nHeaderId;
    int nWidth;  // before the first result, at 96 dpi
};
// The order must match DeviceRow::Column and the texts set in OnSearchDone, because a clicked
// header's index is used directly as the sort column.
constexpr Column kColumns[kColumnCount] = {
    {IDS_DISC_COLUMN_NAME, 100},
    {IDS_DISC_COLUMN_ADDRESS, 180},
    {IDS_DISC_COLUMN_MODEL, 120},
};

// Returns 0 for a control without help, in which case OnHelp shows nothing.
UINT HelpStringFor(int nCtrlId) {
    switch (nCtrlId) {
        case IDC_DISC_FROM_LIST:
            return IDS_DISC_HELP_FROM_LIST;
        case IDC_DISC_LIST:
            return IDS_DISC_TIP_LIST;
        case IDC_DISC_BY_ADDRESS:
            return IDS_DISC_HELP_BY_ADDRESS;
        case IDC_DISC_ADDRESS:
            return IDS_DISC_TIP_ADDRESS;
        case IDC_DISC_SEARCH_AGAIN:
            return IDS_DISC_HELP_SEARCH_AGAIN;
        case IDOK:
            return IDS_DISC_HELP_OK;
        case IDCANCEL:
            return IDS_DISC_HELP_CANCEL;
        default:
            return 0;
    }
}

// Over the window that asked for the search, kept on its monitor's work area.
void CenterOverOwner(HWND hDlg) {
    HWND hOwner = GetWindow(hDlg, GW_OWNER);
    RECT rcOwner, rcDlg;
    if (!hOwner || !GetWindowRect(hOwner, &rcOwner) || !GetWindowRect(hDlg, &rcDlg)) return;
    MONITORINFO mi = {};
    mi.cbSize = sizeof mi;
    if (!GetMonitorInfoA(MonitorFromWindow(hOwner, MONITOR_DEFAULTTONEAREST), &mi)) return;
    const int cx = rcDlg.right - rcDlg.left, cy = rcDlg.bottom - rcDlg.top;
    const nortw::Rect rcOver{rcOwner.left, rcOwner.top, rcOwner.right, rcOwner.bottom};
    const nortw::Rect rcWork{mi.rcWork.left, mi.rcWork.top, mi.rcWork.right, mi.rcWork.bottom};
    const nortw::Point pt = nortw::KeptInside(rcWork, nortw::CentredOver(rcOver, cx, cy), cx, cy);
    SetWindowPos(hDlg, nullptr, pt.x, pt.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void SelectAllAndShowCaret(const nortw::win::Edit& edit) {
    edit.Focus();
    edit.SelectAll();
    edit.Send(EM_SCROLLCARET);
}

}  // namespace

// A message-only window on the dialog's thread that lives as long as the
// dialog object: the worker's results always have somewhere to go, whether
// or not the dialog's window still exists.
class CMfpDiscovery::ResultReceiver : public nortw::win::CustomWindow {
public:
    explicit ResultReceiver(CMfpDiscovery& owner) : m_owner(owner) {}
    // Queued results are raw pointers inside messages. They must be fetched here, while the window
    // still exists, since destroying it would discard the messages without freeing what they point
    // to.
    ~ResultReceiver() override { DropQueued(); }

    bool Create() {
        const RECT rc = {0, 0, 0, 0};
        return CustomWindow::Create("NorTwUI.SearchResults", 0, 0, rc, HWND_MESSAGE, 0);
    }
    // Frees results posted but not handled yet.
    void DropQueued() {
        if (!Hwnd()) return;
        MSG msg;
        while (PeekMessageA(&msg, Hwnd(), kSearchDoneMsg, kSearchDoneMsg, PM_REMOVE))
            delete reinterpret_cast<SearchResult*>(msg.lParam);
    }

protected:
    bool OnMessage(UINT nMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult) override {
        if (nMsg == kSearchDoneMsg) {
            // Ownership returns to a unique_ptr at once, so the result is freed on every way out
            // of OnSearchDone.
            m_owner.OnSearchDone(std::unique_ptr<SearchResult>(reinterpret_cast<SearchResult*>(lParam)));
            return true;
        }
        if (nMsg == WM_TIMER && wParam == kRetryTimer) {
            m_owner.OnRetryLaunch();
            return true;
        }
        return false;
    }

private:
    CMfpDiscovery& m_owner;
};

CMfpDiscovery::CMfpDiscovery(HWND hParent) : Dialog(IDD_MFP_DISCOVERY, hParent) {
    SetBusyState(0);
    // Made before the dialog's window exists, so it has no owner.
    m_toolTip.Create(nullptr);
}

CMfpDiscovery::~CMfpDiscovery() {
    // The window first: a result that arrives from now on is dropped.
    Destroy();
    // The receiver must outlive the worker, which posts to its window. Once Join has returned
    // nothing more can be posted, so the following DropQueued catches whatever is left.
    m_searchThread.Join();
    if (m_pReceiver) m_pReceiver->DropQueued();
    m_pReceiver.reset();
}

INT_PTR CMfpDiscovery::DoModal(HWND hParent) {
    if (m_bInRun) return IDCANCEL;
    WriteLog("+CMfpDiscovery::DoModal()");
    m_bInRun = true;
    const INT_PTR nResult = Dialog::DoModal(hParent ? hParent : GetActiveWindow());
    m_bInRun = false;
    WriteLog("-CMfpDiscovery::DoModal()");
    return nResult;
}

void CMfpDiscovery::DoDataExchange(nortw::win::DataExchange& dx) {
    dx.Control(IDC_DISC_LIST, m_listDevices);
    dx.Control(IDC_DISC_FROM_LIST, m_rbFromList);
    dx.Control(IDC_DISC_BY_ADDRESS, m_rbByAddress);
    dx.Control(IDC_DISC_ADDRESS, m_editAddress);
    dx.Control(IDOK, m_btnOK);
    dx.Control(IDCANCEL, m_btnCancel);
    dx.Text(IDC_DISC_ADDRESS, m_strAddress);
}

BOOL CMfpDiscovery::OnInitDialog() {
    WriteLog("+CMfpDiscovery::OnInitDialog()");
    CenterOverOwner(Hwnd());
    m_toolTip.AddControlTool(m_listDevices.Hwnd(), LPSTR_TEXTCALLBACKA);
    m_toolTip.AddControlTool(m_editAddress.Hwnd(), LPSTR_TEXTCALLBACKA);
    m_editAddress.LimitText(255);
    m_rbFromList.SetChecked(true);
    m_rbByAddress.SetChecked(false);
    m_listDevices.SetExtendedStyle(LVS_EX_FULLROWSELECT);
    InsertColumns();
    ShowSearching();
    FitColumns(nortw::win::WindowDpi(Hwnd()));
    m_strAddress.clear();
    ExchangeData(nortw::win::Direction::ToControls);
    StartSearch();
    WriteLog("-CMfpDiscovery::OnInitDialog()");
    return TRUE;
}

void CMfpDiscovery::OnDestroy() {
    // Whatever search still runs, this window no longer waits for it.
    ++m_nSearch;
    m_bLaunchPending = false;
    if (m_pReceiver && m_pReceiver->Hwnd()) KillTimer(m_pReceiver->Hwnd(), kRetryTimer);
    // The controls go with the window: their tools must not outlive them in
    // the tool tip, which serves every run of the dialog.
    for (HWND hCtl : {m_listDevices.Hwnd(), m_editAddress.Hwnd()}) m_toolTip.RemoveControlTool(hCtl);
    m_rows.clear();
    SetBusyState(0);
}

void CMfpDiscovery::SetBusyState(int nState) {
    nortw::win::ScopedLock lock(m_csBusy);
    m_nBusyState = nState;
}

void CMfpDiscovery::InsertColumns() {
    const UINT nDpi = nortw::win::WindowDpi(Hwnd());
    for (int i = 0; i < kColumnCount; ++i)
        m_listDevices.InsertColumn(i, nortw::win::LoadTextW(kColumns[i].nHeaderId),
                                   nortw::win::ScaleToDpi(kColumns[i].nWidth, nDpi));
}

void CMfpDiscovery::FitColumns(UINT nDpi) {
    HWND hList = m_listDevices.Hwnd();
    if (!hList) return;
    // The list's own measure of its cells, and the header's text with the
    // margins a header item draws around it.
    const int nHeaderMargin = nortw::win::ScaleToDpi(16, nDpi);
    int nTotal = 0;
    for (int i = 0; i < kColumnCount; ++i) {
        m_listDevices.SetColumnWidth(i, LVSCW_AUTOSIZE);
        const int nCells = static_cast<int>(SendMessageW(hList, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(i), 0));
        const std::wstring strHeader = nortw::win::LoadTextW(kColumns[i].nHeaderId);
        const int nHeader = static_cast<int>(SendMessageW(hList, LVM_GETSTRINGWIDTHW, 0,
                                                          reinterpret_cast<LPARAM>(strHeader.c_str()))) +
                            nHeaderMargin;
        const int nWidth = nCells > nHeader ? nCells : nHeader;
        m_listDevices.SetColumnWidth(i, nWidth);
        nTotal += nWidth;
    }
    // Room left over goes to the last column, so the header runs to the edge.
    RECT rc;
    if (GetClientRect(hList, &rc) && rc.right > nTotal) {
        const int nLast = static_cast<int>(SendMessageW(hList, LVM_GETCOLUMNWIDTH, kColumnCount - 1, 0));
        m_listDevices.SetColumnWidth(kColumnCount - 1, nLast + rc.right - nTotal);
    }
}

void CMfpDiscovery::OnDpiChanged(UINT nDpi) {
    // The template's controls follow by themselves; the columns are ours.
    FitColumns(nDpi);
}

// The row's value is 0, which RowAt and CompareRows take as no device. The text goes into the
// second column and the first stays empty.
void CMfpDiscovery::ShowNotice(UINT nTextId) {
    const int nItem = m_listDevices.InsertItem(0, std::wstring(), 0);
    if (nItem >= 0) m_listDevices.SetItemText(nItem, 1, nortw::win::LoadTextW(nTextId));
}

void CMfpDiscovery::ShowSearching() { ShowNotice(IDS_DISC_SEARCHING); }

void CMfpDiscovery::StartSearch() {
    WriteLog("+CMfpDiscovery::StartSearch()");
    // The busy state and the disabled window last beyond this call; OnSearchDone ends both when it
    // accepts a result.
    SetBusyState(kBusy);
    EnableWindow(Hwnd(), FALSE);
    // One search at a time: a worker of an earlier window that still runs
    // is waited for (its result is dropped), then this one starts.
    if (m_searchThread.Running()) {
        // While this is set, OnSearchDone drops whatever the earlier worker still delivers, and
        // OnRetryLaunch knows that a launch is due.
        m_bLaunchPending = true;
        if (m_pReceiver && m_pReceiver->Hwnd()) SetTimer(m_pReceiver->Hwnd(), kRetryTimer, kRetryMs, nullptr);
    } else {
        LaunchSearch();
    }
    WriteLog("-CMfpDiscovery::StartSearch()");
}

void CMfpDiscovery::LaunchSearch() {
    m_bLaunchPending = false;
    // Each launch and each closing of the window takes a new number. The first run searches as 1,
    // closing makes it 2 and the next launch 3, so a late result numbered 1 no longer matches.
    const unsigned nSearch = ++m_nSearch;
    if (!m_pReceiver) {
        m_pReceiver.reset(new (std::nothrow) ResultReceiver(*this));
        // A receiver without a window is useless to the worker. Dropping it lets the next launch
        // try to make one again.
        if (m_pReceiver && !m_pReceiver->Create()) m_pReceiver.reset();
    }
    // The worker gets copies of these values and no pointer to the dialog, so it does not depend
    // on the dialog's state.
    ScanCore* pCore = m_pScanCore;
    HWND hReceiver = m_pReceiver ? m_pReceiver->Hwnd() : nullptr;
    if (hReceiver && m_searchThread.Start([pCore, hReceiver, nSearch] { SearchThread(pCore, hReceiver, nSearch); }))
        return;
    WriteLog("CMfpDiscovery::StartSearch() -> the search could not be started");
    // A failed start is reported as an unsuccessful search under the current number. OnSearchDone
    // then shows the notice and enables the window as after any other search.
    auto pNothing = std::make_unique<SearchResult>();
    pNothing->nSearch = nSearch;
    OnSearchDone(std::move(pNothing));
}

void CMfpDiscovery::SearchThread(ScanCore* pCore, HWND hReceiver, unsigned nSearch) {
    WriteLog("+CMfpDiscovery::SearchThread()");
    // Owned here until a successful post hands it to the receiver; if the post fails, it is freed
    // when this function returns.
    std::unique_ptr<SearchResult> pResult(new (std::nothrow) SearchResult);
    if (pResult) pResult->nSearch = nSearch;
    if (pCore) {
        nortw::HostFilledList<ScannerEntry> list;
        if (list.IsMade()) {
            const bool bFound = pCore->EnumScanners(list.get(), 1);
            // Copying the entries allocates memory and may throw. The exception is caught here so
            // that the host's list is still released and nothing escapes the thread's function.
            // Rows copied so far are discarded, so a result is either whole or marked as failed.
            try {
                if (pResult) {
                    pResult->bSucceeded = bFound;
                    if (bFound)
                        nortw::ListForEach(*list, [&pResult](const ScannerEntry& entry) {
                            pResult->rows.push_back(nortw::ReadDeviceEntry(entry));
                        });
                }
            } catch (...) {
                WriteLog("CMfpDiscovery::SearchThread() -> the entries could not be copied");
                if (pResult) {
                    pResult->bSucceeded = false;
                    pResult->rows.clear();
                }
            }
            // Once after every EnumScanners, whatever it returned.
            pCore->ReleaseScannerList(list.get());
        }
    } else {
        WriteLog("CMfpDiscovery::SearchThread() -> pScanCore = NULL");
    }
    // Posted, never sent: the dialog's thread may be waiting for this thread.
    if (pResult && PostMessageA(hReceiver, kSearchDoneMsg, nSearch, reinterpret_cast<LPARAM>(pResult.get())))
        pResult.release();
    WriteLog("-CMfpDiscovery::SearchThread()");
}

// Called by the receiver's timer. While the earlier worker runs, the timer simply keeps ticking;
// it is stopped before the launch, so one wait leads to one search. If the window has gone or
// nothing is pending, only the timer is ended.
void CMfpDiscovery::OnRetryLaunch() {
    if (!m_bLaunchPending || !Hwnd()) {
        KillTimer(m_pReceiver->Hwnd(), kRetryTimer);
        return;
    }
    if (m_searchThread.Running()) return;
    KillTimer(m_pReceiver->Hwnd(), kRetryTimer);
    LaunchSearch();
}

void CMfpDiscovery::OnSearchDone(std::unique_ptr<SearchResult> pResult) {
    // A search of a window that is gone, or one the window no longer waits
    // for: only freed.
    if (!pResult || !Hwnd() || m_bLaunchPending || pResult->nSearch != m_nSearch) return;
    WriteLog("+CMfpDiscovery::OnSearchDone()");
    m_listDevices.DeleteAll();
    m_rows.clear();
    if (pResult->bSucceeded && !pResult->rows.empty()) {
        m_rows = std::move(pResult->rows);
        for (size_t i = 0; i < m_rows.size(); ++i) {
            const int nItem = m_listDevices.InsertItem(static_cast<int>(i), nortw::win::Widen(m_rows[i].strName),
                                                       static_cast<LPARAM>(i + 1));
            if (nItem < 0) continue;
            m_listDevices.SetItemText(nItem, 1, nortw::win::Widen(m_rows[i].strAddress));
            m_listDevices.SetItemText(nItem, 2, nortw::win::Widen(m_rows[i].strText3));
        }
    } else {
        ShowNotice(IDS_DISC_NOTHING_FOUND);
    }
    FitColumns(nortw::win::WindowDpi(Hwnd()));
    SetBusyState(0);
    EnableWindow(Hwnd(), TRUE);
    m_listDevices.Select(m_listDevices.TopIndex());
    ListMode();
    if (m_listDevices.IsEnabled()) m_listDevices.Focus();
    // The wait cursor goes now, not at the next move of the mouse.
    POINT pt;
    RECT rc;
    if (GetCursorPos(&pt) && GetWindowRect(Hwnd(), &rc) && PtInRect(&rc, pt)) SetCursor(LoadCursor(nullptr, IDC_ARROW));
    WriteLog("-CMfpDiscovery::OnSearchDone()");
}

// Gives null for a negative item, for the value 0 of a notice row and for a value beyond m_rows.
// The pointer is valid only until m_rows changes next.
const nortw::DeviceRow* CMfpDiscovery::RowAt(int nItem) const {
    if (nItem < 0) return nullptr;
    const LPARAM lRow = m_listDevices.ItemValue(nItem);
    if (lRow <= 0 || static_cast<size_t>(lRow) > m_rows.size()) return nullptr;
    return &m_rows[static_cast<size_t>(lRow) - 1];
}

// Besides the list, this sets OK by whether devices were found. Disabling the address field also
// records the mode: OnAddressChanged and OnOK both ask whether it is enabled.
void CMfpDiscovery::ListMode() {
    m_btnOK.Enable(true);
    if (!m_listDevices.IsEnabled()) m_listDevices.Enable(true);
    // A notice row is no device to open.
    if (!HasDeviceRows()) m_btnOK.Enable(false);
    m_editAddress.Enable(false);
}

void CMfpDiscovery::AddressMode() {
    if (!m_editAddress.IsEnabled()) m_editAddress.Enable(true);
    m_listDevices.Enable(false);
    // The field is read anew, since OK depends on the text it holds now: an empty address leaves
    // OK disabled.
    ExchangeData(nortw::win::Direction::FromControls);
    m_btnOK.Enable(!m_strAddress.empty());
}

void CMfpDiscovery::FocusChosenField(const nortw::win::Window& field) {
    // A radio button chooses where the input goes: a click or its mnemonic
    // takes the focus on there, so typing reaches the field. WM_NEXTDLGCTL
    // moves the default button along as Tab does.
    if (field.Hwnd() && field.IsEnabled())
        SendMessageW(Hwnd(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(field.Hwnd()), TRUE);
}

void CMfpDiscovery::SearchAgain() {
    m_listDevices.DeleteAll();
    // Items and rows are cleared together, as the item values are positions in m_rows. With m_rows
    // empty, the searching row cannot be mistaken for a device.
    m_rows.clear();
    ShowSearching();
    StartSearch();
    m_rbFromList.SetChecked(true);
    m_rbByAddress.SetChecked(false);
}

void CMfpDiscovery::SortByColumn(int nColumn) {
    if (nColumn < 0 || nColumn >= kColumnCount) return;
    // The order is updated before sorting because CompareRows reads column and direction from
    // m_sort.
    m_sort.Click(nColumn);
    m_listDevices.Sort(&CMfpDiscovery::CompareRows, reinterpret_cast<LPARAM>(this));
}

// Windows passes the values of two items, not their positions, so each leads to its row by
// subtracting one. A value without a row compares as empty text. The comparison ignores case; for
// "alpha" and "Beta" it is negative, and a descending sort negates it, which puts "Beta" first.
int CALLBACK CMfpDiscovery::CompareRows(LPARAM lRow1, LPARAM lRow2, LPARAM lThis) {
    const auto* pThis = reinterpret_cast<const CMfpDiscovery*>(lThis);
    auto key = [pThis](LPARAM lRow) -> const char* {
        if (lRow <= 0 || static_cast<size_t>(lRow) > pThis->m_rows.size()) return "";
        return pThis->m_rows[static_cast<size_t>(lRow) - 1].Column(pThis->m_sort.nColumn).c_str();
    };
    return pThis->m_sort.Apply(lstrcmpiA(key(lRow1), key(lRow2)));
}

void CMfpDiscovery::FilterAddress() {
    HWND hEdit = m_editAddress.Hwnd();
    if (!hEdit) return;
    // The buffer has room for the 255 characters the field lets the user type, plus the
    // terminator.
    wchar_t szText[260] = {};
    const int nLength = GetWindowTextW(hEdit, szText, 260);
    DWORD dwStart = 0, dwEnd = 0;
    SendMessageW(hEdit, EM_GETSEL, reinterpret_cast<WPARAM>(&dwStart), reinterpret_cast<LPARAM>(&dwEnd));
    // wchar_t has 16 bits on Windows, so the same buffer can be viewed as char16_t without
    // conversion.
    const std::u16string_view text(reinterpret_cast<const char16_t*>(szText), nLength > 0 ? nLength : 0);
    const nortw::FilteredName filtered = nortw::FilterNameText(text, dwStart);
    // Text with nothing to remove is left alone, so the caret stays put. This also ends the nested
    // round that begins when SetWindowTextW below raises EN_UPDATE again.
    if (filtered.removed == 0) return;
    const std::wstring strClean(filtered.text.begin(), filtered.text.end());
    SetWindowTextW(hEdit, strClean.c_str());
    // Replacing the text resets the caret, so it is put at the position the filter returned for
    // the shortened text.
    const WPARAM nCaret = static_cast<WPARAM>(filtered.caret);
    SendMessageW(hEdit, EM_SETSEL, nCaret, static_cast<LPARAM>(nCaret));
    SendMessageW(hEdit, EM_SCROLLCARET, 0, 0);
}

void CMfpDiscovery::OnAddressChanged() {
    ExchangeData(nortw::win::Direction::FromControls);
    // While the field is disabled this turns OK off whatever the text; ListMode sets it by the
    // rows instead.
    m_btnOK.Enable(m_editAddress.IsEnabled() && !m_strAddress.empty());
}

bool CMfpDiscovery::OnCommand(int nId, int nCode, HWND hCtl) {
    switch (nId) {
        case IDC_DISC_FROM_LIST:
            if (nCode != BN_CLICKED) return false;
            ListMode();
            FocusChosenField(m_listDevices);
            return true;
        case IDC_DISC_BY_ADDRESS:
            if (nCode != BN_CLICKED) return false;
            AddressMode();
            FocusChosenField(m_editAddress);
            return true;
        case IDC_DISC_ADDRESS:
            if (nCode == EN_UPDATE) {
                FilterAddress();
                return true;
            }
            if (nCode == EN_CHANGE) {
                OnAddressChanged();
                return true;
            }
            return false;
        case IDC_DISC_SEARCH_AGAIN:
            if (nCode != BN_CLICKED) return false;
            SearchAgain();
            return true;
        default:
            return false;
    }
}

bool CMfpDiscovery::OnNotify(NMHDR* pHdr, LRESULT& lResult) {
    if (!pHdr) return false;
    // The sender's window is tested first because idFrom of a tool tip's notification identifies
    // the tool, not the tool tip.
    if (pHdr->hwndFrom == m_toolTip.Hwnd() && CTwainToolTip::RequestedControl(pHdr)) {
        AnswerToolTip(pHdr);
        lResult = 0;
        return true;
    }
    if (pHdr->idFrom != IDC_DISC_LIST) return false;
    if (pHdr->code == NM_CLICK) {
        // Setting a check mark from code raises no BN_CLICKED, so ListMode has to be called here
        // as well.
        m_rbFromList.SetChecked(true);
        m_rbByAddress.SetChecked(false);
        ListMode();
        lResult = 0;
        return true;
    }
    if (pHdr->code == LVN_COLUMNCLICK) {
        SortByColumn(reinterpret_cast<const NMLISTVIEW*>(pHdr)->iSubItem);
        lResult = 0;
        return true;
    }
    return false;
}

void CMfpDiscovery::AnswerToolTip(NMHDR* pHdr) {
    HWND hCtl = CTwainToolTip::RequestedControl(pHdr);
    // A disabled control gets no tip.
    if (!hCtl || !IsWindowEnabled(hCtl)) return;
    UINT nTextId = 0;
    if (hCtl == m_listDevices.Hwnd()) nTextId = IDS_DISC_TIP_LIST;
    if (hCtl == m_editAddress.Hwnd()) nTextId = IDS_DISC_TIP_ADDRESS;
    if (!nTextId) return;
    m_strToolTipText = nortw::win::LoadTextW(nTextId);
    // The tip shows the buffer after this returns: it must stay put and have
    // room for what the tool tip copies.
    if (m_strToolTipText.capacity() < 100) m_strToolTipText.reserve(100);
    // The two structures differ in character type, so each form of the request gets its own member
    // buffer.
    if (pHdr->code == TTN_GETDISPINFOW) {
        auto* pInfo = reinterpret_cast<NMTTDISPINFOW*>(pHdr);
        pInfo->hinst = nullptr;
        pInfo->lpszText = &m_strToolTipText[0];
    } else {
        m_strToolTipTextA = nortw::win::Narrow(m_strToolTipText);
        if (m_strToolTipTextA.capacity() < 100) m_strToolTipTextA.reserve(100);
        auto* pInfo = reinterpret_cast<NMTTDISPINFOA*>(pHdr);
        pInfo->hinst = nullptr;
        pInfo->lpszText = &m_strToolTipTextA[0];
    }
}

void CMfpDiscovery::OnOK() {
    WriteLog("+CMfpDiscovery::OnOK()");
    SetBusyState(kBusy);
    SetCursor(LoadCursor(nullptr, IDC_WAIT));
    m_btnCancel.Enable(false);
    if (m_rbFromList.IsChecked()) {
        const nortw::DeviceRow* pRow = RowAt(m_listDevices.Selected());
        nortw::CopyBounded(m_szDeviceName, sizeof m_szDeviceName, pRow ? nortw::ChosenText(*pRow) : std::string());
    } else {
        ExchangeData(nortw::win::Direction::FromControls);
        nortw::CopyBounded(m_szDeviceName, sizeof m_szDeviceName, m_strAddress);
    }
    if (!m_szDeviceName[0]) {
        // Nothing chosen (no row selected): the open device stays open.
        SetBusyState(0);
        m_btnCancel.Enable(true);
        MessageBeep(MB_ICONEXCLAMATION);
        WriteLog("-CMfpDiscovery::OnOK() -> no device chosen");
        return;
    }
    if (OpenChosenDevice(m_szDeviceName)) {
        SetBusyState(0);
        WriteLog("-CMfpDiscovery::OnOK() -> opened");
        Close(IDOK);
        return;
    }
    SetBusyState(0);
    nortw::ReportDeviceOffline(Hwnd(), m_szDeviceName);
    // The window may have gone while the box was open.
    if (Hwnd()) {
        m_btnCancel.Enable(true);
        if (m_editAddress.IsEnabled())
            SelectAllAndShowCaret(m_editAddress);
        else
            m_listDevices.Focus();
    }
    WriteLog("-CMfpDiscovery::OnOK() -> open failed");
}

void CMfpDiscovery::OnCancel() { Close(IDCANCEL); }

bool CMfpDiscovery::OpenChosenDevice(const char* pszText) {
    WriteLog("+CMfpDiscovery::OpenChosenDevice()");
    bool bOpened = false;
    if (m_pScanCore) {
        // The old device goes first, also when there is none: the host
        // expects CloseDevice before each OpenDevice.
        m_pScanCore->CloseDevice(m_pDevice);
        m_pDevice = nullptr;
        // An answer of success without a device is no device: taken over, it
        // would offer Send for a device that is not there.
        bOpened = m_pScanCore->OpenDevice(pszText, &m_pDevice, 1) && m_pDevice;
        if (!bOpened) m_pDevice = nullptr;
    } else {
        WriteLog("CMfpDiscovery::OpenChosenDevice() -> pScanCore = NULL");
    }
    WriteLog("-CMfpDiscovery::OpenChosenDevice()");
    return bOpened;
}

bool CMfpDiscovery::OnHelp(const HELPINFO& info) {
    // Answered here in every case: the network dialog behind has no text for
    // this dialog's controls.
    if (info.iContextType != HELPINFO_WINDOW) return true;
    if (const UINT nString = HelpStringFor(info.iCtrlId))
        ShowHelpPopup(nortw::win::LoadTextW(nString), info.MousePos, Hwnd());
    return true;
}

bool CMfpDiscovery::OnMessage(UINT nMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult) {
    switch (nMsg) {
        case WM_SETCURSOR:
            if (m_nBusyState != kBusy) return false;
            SetCursor(LoadCursor(nullptr, IDC_WAIT));
            // TRUE stops further handling of the message, so the control under the mouse does not
            // put its own cursor back.
            lResult = TRUE;
            return true;
        case WM_NOTIFYFORMAT:
            // The tool tip asks in UTF-16, so its texts need no code page.
            if (lParam != NF_QUERY || reinterpret_cast<HWND>(wParam) != m_toolTip.Hwnd()) return false;
            // With this answer the tool tip sends the wide form of its text request, which
            // AnswerToolTip serves from m_strToolTipText. Other senders get the default handling.
            lResult = NFR_UNICODE;
            return true;
        default:
            return false;
    }
}
