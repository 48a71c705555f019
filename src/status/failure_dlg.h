// CFailureDlg: the modal dialog the network scan dialog shows when the device
// it used last cannot be opened. It names the device and lets the user try it
// again or search for another one; Cancel, once confirmed, gives up.
#pragma once

#include <windows.h>

#include "win/dialog.h"
#include "win/handles.h"

class CFailureDlg : public nortw::win::Dialog {
public:
    // The name is cut to 259 characters.
    CFailureDlg(const char* pszDeviceName, HWND hParent);
    ~CFailureDlg() override;

    // IDOK or IDCANCEL.
    INT_PTR DoModal() { return Dialog::DoModal(nullptr); }

    // After OK: 0 to try the same device again, anything else to search.
    int m_nChoice = 0;
    char m_szDeviceName[260] = {};

    // The picture's size and its rectangle on the dialog, in pixels.
    int m_nPictureWidth = 0, m_nPictureHeight = 0;
    RECT m_rcPicture = {};

protected:
    void DoDataExchange(nortw::win::DataExchange& dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    bool OnMessage(UINT nMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult) override;

private:
    void PreparePicture();
    void OnPaint();

    nortw::win::Bitmap m_picture;  // bitmap 140 with its green as the button face
    nortw::win::Font m_boldFont;
};
