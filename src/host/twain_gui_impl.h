// CTwainGUIImpl: the interface object a data source holds. It owns one scan
// dialog and forwards each operation to it.
#pragma once

#include "NorTwUI.h"

// The constructor picks the network or local dialog, and later calls pass through to it, most
// inside a wrapper that logs exceptions and returns a fallback.
class CTwainBaseDlg;

class CTwainGUIImpl final : public CTwainGUI {
public:
    explicit CTwainGUIImpl(bool bNetwork);

    void* NORTW_THISCALL DeletingDtor(unsigned int nFlags) override;
    BOOL CloseDialog() override;
    void SetScanSettings(const ScanSettings* pIn) override;
    void GetScanSettings(ScanSettings* pOut) override;
    BOOL FilterDialogMessage(MSG* pMsg) override;
    void SetScanCore(ScanCore* pCore) override;
    // Returns true even when suppressed or failed; pParentWnd is ignored.
    bool ShowUI(BOOL bSuppress, BOOL bModal, void* pParentWnd) override;
    bool UpdateScanStatus(int nStatus, int nValue) override;
    HWND GetWindowHandle() override;
    void SetScanCallback(ScanCallback pfn, DWORD dwUserData) override;
    void SetCloseCallback(CloseCallback pfn, DWORD dwUserData) override;
    void SetCancelCallback(CancelCallback pfn) override;
    void SetPreviewImage(PreviewImage* pImage) override;

    CTwainBaseDlg* Dialog() const { return m_pDialog; }

private:
    // Private, so destruction goes through DeletingDtor; the dialog is retired first and deleted
    // once running calls return.
    ~CTwainGUIImpl();

    // Null if allocation failed; forwarders then do nothing.
    CTwainBaseDlg* m_pDialog = nullptr;
    ScanCore* m_pScanCoreCopy = nullptr;
};
