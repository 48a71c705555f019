// CMfpDiscovery: the network dialog's device search. It lists the devices the
// scan core finds on a worker thread, or takes a typed address, and on OK
// opens the chosen device, which the network dialog then takes over.
//
// The worker touches neither the dialog nor its window: it copies what
// EnumScanners found, releases the host's list itself and posts its copy to a
// message-only window of this object on the dialog's thread. The dialog's
// thread shows the copy when its window still waits for that search and
// frees it otherwise, so the window may go at any time during a search.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "NorTwUI.h"
#include "controls/twain_tool_tip.h"
#include "network/device_entries.h"
#include "win/controls.h"
#include "win/dialog.h"
#include "win/sync.h"
#include "win/worker_thread.h"

class CMfpDiscovery : public nortw::win::Dialog {
public:
    explicit CMfpDiscovery(HWND hParent);
    // Destroys the window, then waits for a search still running while it
    // keeps handling this thread's messages.
    ~CMfpDiscovery() override;

    void SetScanCore(ScanCore* pCore) { m_pScanCore = pCore; }
    // The device open before the search; OK closes it before it opens the
    // chosen one.
    void SetDevice(ScanDevice* pDevice) { m_pDevice = pDevice; }
    // After OK: the newly opened device, which the caller takes over. Null
    // once OK closed the old device but no new one could be opened.
    ScanDevice* GetDevice() const { return m_pDevice; }
    // After OK: the text handed to OpenDevice.
    const char* GetChosenDeviceName() const { return m_szDeviceName; }
    // Builds the window anew and searches afresh; IDOK only after a device
    // was opened. Without hParent the thread's active window is the owner,
    // so the window that asked for the search is disabled meanwhile. A call
    // while a run is open returns IDCANCEL at once.
    INT_PTR DoModal(HWND hParent);

    // 7 while a search or an opening runs, else 0; the cursor follows it.
    int BusyState() const { return m_nBusyState; }
    // The column sorted last (0 to 2) and its direction; kept between runs.
    int SortColumn() const { return m_sort.nColumn; }
    bool SortAscending() const { return m_sort.bAscending; }

    ScanCore* m_pScanCore = nullptr;
    ScanDevice* m_pDevice = nullptr;
    char m_szDeviceName[260] = {};

protected:
    void DoDataExchange(nortw::win::DataExchange& dx) override;
    BOOL OnInitDialog() override;
    bool OnCommand(int nId, int nCode, HWND hCtl) override;
    bool OnNotify(NMHDR* pHdr, LRESULT& lResult) override;
    void OnOK() override;
    void OnCancel() override;
    bool OnHelp(const HELPINFO& info) override;
    void OnDestroy() override;
    void OnDpiChanged(UINT nDpi) override;
    bool OnMessage(UINT nMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult) override;

private:
    // What one search found, as the worker hands it over.
    struct SearchResult {
        unsigned nSearch = 0;
        bool bSucceeded = false;
        std::vector<nortw::DeviceRow> rows;
    };
    class ResultReceiver;

    void SetBusyState(int nState);
    void InsertColumns();
    // Each column as wide as its header and its widest cell at the window's
    // DPI; what is left of the list's width goes to the last column.
    void FitColumns(UINT nDpi);
    void ShowSearching();
    void StartSearch();
    // The worker's body: pCore's EnumScanners and ReleaseScannerList, then
    // the result posted to hReceiver.
    static void SearchThread(ScanCore* pCore, HWND hReceiver, unsigned nSearch);
    bool OpenChosenDevice(const char* pszText);
    static int CALLBACK CompareRows(LPARAM lRow1, LPARAM lRow2, LPARAM lThis);

    void LaunchSearch();
    // On the dialog's thread, from the receiver.
    void OnSearchDone(std::unique_ptr<SearchResult> pResult);
    void OnRetryLaunch();
    void ShowNotice(UINT nTextId);
    void ListMode();
    void AddressMode();
    void FocusChosenField(const nortw::win::Window& field);
    void SearchAgain();
    void SortByColumn(int nColumn);
    void FilterAddress();
    void OnAddressChanged();
    void AnswerToolTip(NMHDR* pHdr);
    // The device row a list row stands for; null for a notice row.
    const nortw::DeviceRow* RowAt(int nItem) const;
    bool HasDeviceRows() const { return !m_rows.empty(); }

    std::string m_strAddress;  // exchanged with the address field
    nortw::SortOrder m_sort;   // column 1, ascending after construction
    int m_nBusyState = 0;      // written under m_csBusy only
    nortw::win::CriticalSection m_csBusy;
    std::wstring m_strToolTipText;
    std::string m_strToolTipTextA;  // for a tool tip that asks in ANSI
    CTwainToolTip m_toolTip;

    nortw::win::ListView m_listDevices;
    nortw::win::CheckBox m_rbFromList, m_rbByAddress;
    nortw::win::Edit m_editAddress;
    nortw::win::Button m_btnOK, m_btnCancel;

    // The devices of the last search, in the order found; a list row's value
    // is its index here plus one, 0 for a notice row.
    std::vector<nortw::DeviceRow> m_rows;
    bool m_bInRun = false;          // DoModal is on the stack
    unsigned m_nSearch = 0;         // the search the window waits for
    bool m_bLaunchPending = false;  // a search waits for the previous thread to end

    std::unique_ptr<ResultReceiver> m_pReceiver;
    nortw::win::WorkerThread m_searchThread;
};
