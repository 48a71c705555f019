// CTwainLocalDlg: the scan dialog of a scanner attached to the computer:
// scanner choice, presets, scan source and paper, resolution and colour
// depth, both sides, brightness and contrast, and the preview pane.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "controls/nor_advance_dialog.h"
#include "controls/nor_button.h"
#include "controls/nor_combo_box.h"
#include "dialog_base/twain_base_dlg.h"
#include "preview/prev_box_wnd.h"
#include "win/handles.h"

class CIndicator;

class CTwainLocalDlg : public CTwainBaseDlg {
public:
    explicit CTwainLocalDlg(HWND hParent);
    ~CTwainLocalDlg() override;

    // Overrides of the base's operations, in slot order.
    BOOL FilterDialogMessage(MSG* pMsg) override;
    int NotifyUser(BOOL bValue) override;
    void UpdateScanStatus(int nStatus, int nValue) override;
    void SetPreviewImage(PreviewImage* pImage) override;
    void CreateAndShow(int nArg, BOOL bModal, HWND hParent) override;
    void OnScanSourceChanged() override;
    void FillPaperListFromCapabilities() override;
    void FillSettingLists() override;
    LONG ApplyPresetFromKey(HKEY hRoot, const char* pszKeyPath) override;
    void SetDefaultValue() override;

    // Lists the attached scanners through the scan core and selects the open
    // one.
    void PopulateScanner();
    // With no scanner listed, the list says so and Scan and Preview are
    // disabled; otherwise both follow the scan source as usual.
    void ShowWhetherScannersExist();
    // Closes the open device and opens the named one, under the wait cursor.
    BOOL ChangeDevice(const char* pszName);
    // Makes the scanner chosen in the list the open device; false (after
    // telling the user) when it cannot be opened or none is chosen.
    BOOL DeviceStatusChange();
    // A name the last EnumScanners returned, of at most kMaxScannerName
    // characters (what a scanner entry holds with its terminator).
    bool IsOpenableScannerName(const std::string& strName) const;
    static constexpr size_t kMaxScannerName = sizeof(ScannerEntry::szName) - 1;
    // Resolution, colour and paper to the preview pane.
    void RefreshPreview();
    // Preview and the pane as the selected scan source wants them: the
    // feeder has no preview.
    void FollowScanSource();
    // Called by the pane while the user drags a selection.
    void SelectCustomPaperSize();

    // String of a control's help request; 0 for a control without help.
    static UINT HelpStringFor(int nCtrlId);

    // Closes the job's indicator; one whose busy dialog is still open is
    // freed only once that dialog's loop has returned.
    void CloseIndicator();

protected:
    void DoDataExchange(nortw::win::DataExchange& dx) override;
    BOOL OnInitDialog() override;
    bool OnCommand(int nId, int nCode, HWND hCtl) override;
    void OnDestroy() override;
    void OnOK() override;
    bool OnHelp(const HELPINFO& info) override;
    bool OnMessage(UINT nMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult) override;
    // The banner and the pane are made again for the new DPI.
    void OnDpiChanged(UINT nDpi) override;

    void OnScan();
    void OnPreview();
    void OnInfo();
    // Brightness and contrast dialog.
    void OnAdvanced();
    void OnPaint();
    // The banner along the bottom fills the width and the height below it at
    // the window's DPI.
    void FitBanner();
    // The selected paper, in its own unit, to the pane; a paper without
    // dimensions (or none selected) as the source's whole area.
    void GivePaperToPane();
    // The number in the resolution list's selected text; 0 for none.
    int SelectedResolutionText() const;

public:
    int m_bPreviewScan = 0;  // the job started last is a preview
    CNorButton m_btnPreview, m_btnScan, m_btnInfo, m_btnClose, m_btnAdvanced;
    CNorComboBox m_cbScanner;
    CIndicator* m_pIndicator = nullptr;  // the running job's progress window; owned
    // The names the last EnumScanners returned: only these are opened.
    std::vector<std::string> m_scannerNames;
    // No scanner to list: the list shows why, Scan and Preview stay disabled.
    bool m_bNoScanner = false;
    CNorAdvanceDialog m_dlgAdvanced;
    CPrevBoxWnd m_wndPreview;
    // The banner scaled to the window's DPI (none at 96 dpi, where the
    // template's is shown).
    nortw::win::Bitmap m_banner;
};
