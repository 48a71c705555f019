// CTwainBaseDlg: what the local and the network scan dialog share. The host
// interface object drives a dialog only through these virtual operations;
// the two dialogs differ by the ones they override.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "NorTwUI.h"
#include "controls/nor_button.h"
#include "controls/nor_combo_box.h"
#include "dialog_base/preset_prefetch.h"
#include "dialog_base/scan_choice.h"
#include "dialog_base/setting_rules.h"
#include "win/accessible.h"
#include "win/controls.h"
#include "win/dialog.h"

class CTwainBaseDlg : public nortw::win::Dialog {
public:
    CTwainBaseDlg(UINT nIDTemplate, HWND hParent);
    ~CTwainBaseDlg() override;

    // Operations in slot order.
    virtual BOOL FilterDialogMessage(MSG* pMsg);
    virtual void SetScanSettings(const ScanSettings* pIn);
    virtual void GetScanSettings(ScanSettings* pOut);
    virtual void SetScanCore(ScanCore* pCore);
    virtual void ShowUI(BOOL bSuppress, BOOL bModal, HWND hParent, BOOL bUnused);
    virtual int NotifyUser(BOOL bValue) = 0;
    virtual void UpdateScanStatus(int nStatus, int nValue) = 0;
    virtual void SetScanCallback(ScanCallback pfn, DWORD dwUserData);
    virtual void SetCloseCallback(CloseCallback pfn, DWORD dwUserData);
    virtual void SetCancelCallback(CancelCallback pfn);
    virtual void SetPreviewImage(PreviewImage* pImage);
    virtual bool IsEnoughDiskSpace();
    virtual void SetDeviceObject(ScanDevice* pDevice);
    virtual void DeletePreset();
    virtual void LoadPresetList();
    virtual void ApplySelectedPreset();
    virtual bool SavePreset();
    virtual bool EnsureUserPresetKey();
    virtual void CreateAndShow(int nArg, BOOL bModal, HWND hParent);
    virtual void ShowDialog(int nArg, BOOL bModal, HWND hParent);
    virtual void EnableControl(int nID, BOOL bEnable);
    virtual void OnScanSourceChanged();
    virtual void OnPaperSizeChanged();
    virtual void OnResolutionChanged();
    virtual void OnColorDepthChanged();
    virtual LONG ApplyPresetFromKey(HKEY hRoot, const char* pszKeyPath);
    virtual void FillPaperList();
    virtual void FillColorDepthList();
    virtual void FillResolutionList(int nBitDepth);
    virtual void FillPaperListFromCapabilities();
    virtual void FillSettingLists();
    virtual bool FillScanSourceList();
    virtual void SetResolutionLimits();
    virtual void FilterPresetName();
    virtual void OnSettingChanged();
    virtual void ExportPreset();
    virtual void ActivateDialog();
    virtual void UpdateTwoSidedState();
    virtual void SetDefaultValue();

    // The host has destroyed the interface while one of our loops still
    // runs (the object goes once it has returned): from now on the dialog
    // calls neither the host's callbacks nor its scan core, and ends the
    // loops it can end.
    virtual void Retire();

    // The host's callbacks with the shared user data; one that the host has
    // not set is skipped, and so is every callback once the dialog is retired.
    void CallCloseCallback();
    void CallScanCallback(BOOL bPreview);
    // The user edited the preset list's name (edit change, after the filter).
    void OnPresetNameEdited();
    // Save, Delete and Export as choosing the preset entry sets them: Delete
    // and Export for a user preset only, Save never.
    void EnablePresetButtonsFor(int nEntry);
    void EnablePresetButton(const CNorButton& button, bool bEnable);
    // Starts reading the preset names for the next LoadPresetList.
    void ReadPresetNamesAhead();

protected:
    // Names, values and roles of the controls for screen readers; each dialog
    // attaches it once its controls stand.
    nortw::win::DialogAccessibility m_accessibility;

    BOOL OnInitDialog() override;
    // The preset name a scan hands to the host: the list's text when it names
    // one of its entries (case ignored, as the combo box ignores it), else
    // empty.
    std::string ScanPresetName(const std::string& strListText) const;
    // Close, Escape and the close box: the host decides when the window goes.
    void OnCancel() override;

    // The steps every scan start shares once the record holds the chosen
    // values: false, after telling the user, when the disk is too full.
    bool CheckDiskSpace();
    // Disables the window for the job and hands it to the host.
    void BeginJob(BOOL bPreview);

    // The entry value of a list's selected entry; -1 (CB_ERR) when nothing is
    // selected or the list has no window.
    static int SelectedValue(const nortw::win::ComboBox& list);
    // The entry value of the selection, none when nothing is selected.
    static std::optional<int32_t> SelectedValueIfAny(const nortw::win::ComboBox& list);
    // Entry values of a list, in order (texts are not read).
    static std::vector<nortw::ListEntry> ListValues(const nortw::win::ComboBox& list);
    // Appends entries, each with the text of its string resource where it has
    // one and its own text otherwise.
    static void AppendEntries(const nortw::win::ComboBox& list, const std::vector<nortw::ListEntry>& entries);
    // The entry at the list's top index, where a value has no entry of its own.
    static int TopIndex(const nortw::win::ComboBox& list);
    // Selects the position, or the top entry for kNoPosition, and returns what
    // is now selected (CB_ERR for an empty list).
    static int SelectOrTop(const nortw::win::ComboBox& list, int nPos);
    // Selects the first entry with the value (else the top entry) and
    // remembers the position, so the list's change processing takes it as
    // handled.
    static void SelectValueAndRemember(const nortw::win::ComboBox& list, int nValue, int& nRemembered);
    // First entry with the value, CB_ERR when none has it.
    static int FindValue(const nortw::win::ComboBox& list, int nValue);
    // The colour depth or scan source of a preset or of the record: its entry
    // runs the list's change step (the top entry, taken as handled, when it
    // has none), then the list that depends on it is rebuilt.
    void SelectColorDepthValue(int nValue);
    void SelectScanSourceValue(int nValue);

public:
    CNorButton m_btnExport, m_btnSave, m_btnDelete;
    nortw::win::CheckBox m_chkTwoSided;
    CNorComboBox m_cbOrientation, m_cbContentType, m_cbScanSource, m_cbPreset, m_cbResolution, m_cbColorDepth,
        m_cbPaperSize;
    std::string m_strRegistryBase;
    std::string m_strPresetsKey;
    int m_nBrightness = 5;
    int m_nContrast = 0;
    int m_nLastSourceIndex = 0, m_nLastPaperIndex = 0, m_nLastResolutionIndex = 0, m_nLastColorIndex = -1,
        m_nLastContentIndex = 0, m_nLastOrientationIndex = 0;
    int m_nLastBrightness = 5, m_nLastContrast = 0;
    int m_nMaxResolution[3] = {0, 0, 0};  // 1-, 8- and 24-bit
    char m_szDeviceName[260] = {};
    int m_bSettingsTouched = 1, m_bPresetApplied = 1;
    // From the start of a job until the host reports its end.
    bool m_bJobRunning = false;
    bool m_bRetired = false;  // see Retire
    std::string m_strExportPath;
    ScanSettings m_settings;
    // What the controls show, read back by the data exchange (a derived
    // dialog binds its lists, duplex box and preset text to it).
    nortw::ScanChoice m_choice;
    ScanCore* m_pScanCore = nullptr;
    DWORD m_dwUserData = 0;
    CancelCallback m_pfnCancelCallback = nullptr;
    ScanCallback m_pfnScanCallback = nullptr;
    CloseCallback m_pfnCloseCallback = nullptr;
    // The preset names, read from ShowUI on while the window is created.
    nortw::PresetNamesPrefetch m_presetNames;
};
