// The failure dialog on its own: the choice it returns, the confirmed
// Cancel, the device name cut at a word, and its picture with pure green
// shown as the button face, read back from the screen.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "harness/harness.h"
#include "harness/robot.h"
#include "resources/resource.h"
#include "status/failure_dlg.h"
#include "win/strings.h"

namespace {

class FailureDialogTest : public harness::HostTest {};

// Runs the dialog for a name; onShown acts on it once it is up.
INT_PTR RunDialog(CFailureDlg& dlg, const std::function<void(HWND)>& onShown) {
    harness::WhenWindowAppears when([&](HWND h) { return h == dlg.Hwnd(); }, onShown);
    return dlg.DoModal();
}

TEST_F(FailureDialogTest, OkWithoutAChangeTriesTheSameDeviceAgain) {
    CFailureDlg dlg("Vela MF 8200", nullptr);
    std::wstring strName, strCaption;
    const INT_PTR n = RunDialog(dlg, [&](HWND h) {
        strName = harness::ReadText(GetDlgItem(h, IDC_FAILURE_DEVICE));
        strCaption = harness::ReadText(h);
        EXPECT_EQ(SendDlgItemMessageA(h, IDC_FAILURE_RETRY, BM_GETCHECK, 0, 0), BST_CHECKED);
        PostMessageA(h, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(n, IDOK);
    EXPECT_EQ(dlg.m_nChoice, 0);
    EXPECT_EQ(strName, L"Vela MF 8200");
    EXPECT_EQ(strCaption, L"Norvane Netzwerkscan \u2013 Vela Series");
}

TEST_F(FailureDialogTest, TheSecondButtonAsksForTheSearch) {
    CFailureDlg dlg("Vela MF 8200", nullptr);
    const INT_PTR n = RunDialog(dlg, [&](HWND h) {
        SendDlgItemMessageA(h, IDC_FAILURE_SEARCH, BM_CLICK, 0, 0);
        PostMessageA(h, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(n, IDOK);
    EXPECT_NE(dlg.m_nChoice, 0);
}

TEST_F(FailureDialogTest, CancelAsksFirstAndNoKeepsTheDialogOpen) {
    CFailureDlg dlg("Vela MF 8200", nullptr);
    harness::BoxAnswerer answerer;
    int nAsked = 0;
    answerer.Handle("wirklich abbrechen", [&](HWND hBox, const harness::SeenBox&) {
        PostMessageA(hBox, WM_COMMAND, ++nAsked == 1 ? IDNO : IDYES, 0);
    });
    bool bOpenAfterNo = false;
    const INT_PTR n = RunDialog(dlg, [&](HWND h) {
        SendDlgItemMessageA(h, IDC_FAILURE_SEARCH, BM_CLICK, 0, 0);
        SendMessageA(h, WM_COMMAND, IDCANCEL, 0);
        bOpenAfterNo = IsWindow(h) && IsWindowVisible(h);
        EXPECT_EQ(SendDlgItemMessageA(h, IDC_FAILURE_SEARCH, BM_GETCHECK, 0, 0), BST_CHECKED);
        SendMessageA(h, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_TRUE(bOpenAfterNo);
    EXPECT_EQ(n, IDCANCEL);
    ASSERT_EQ(nAsked, 2);
    const auto boxes = answerer.MessageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    // The caption as stored, not formatted.
    EXPECT_EQ(harness::Wide(boxes[0].strCaption), harness::ResourceText(IDS_CANCEL_CAPTION));
    EXPECT_EQ(harness::Wide(boxes[0].strText), harness::ResourceText(IDS_CANCEL_QUESTION));
}

TEST_F(FailureDialogTest, LongNamesAreCutAtAWordAndTextsAreBold) {
    // An ANSI name, as the host hands it over (code page 1252 under Wine here).
    const std::string strLong =
        "Vela MF 8200 im Besprechungsraum des dritten Stockwerks neben der Kaffeek\xFC" "che am Ende des Flurs";
    CFailureDlg dlg(strLong.c_str(), nullptr);
    RunDialog(dlg, [&](HWND h) {
        HWND hName = GetDlgItem(h, IDC_FAILURE_DEVICE);
        EXPECT_TRUE(GetWindowLongPtrA(hName, GWL_STYLE) & SS_WORDELLIPSIS);
        // The whole name stays the control's text; only the drawing is cut.
        EXPECT_EQ(harness::ReadText(hName), nortw::win::Widen(strLong));
        for (int nId : {IDC_FAILURE_HEADING, IDC_FAILURE_QUESTION, IDC_FAILURE_DEVICE}) {
            LOGFONTW lf{};
            GetObjectW(reinterpret_cast<HFONT>(SendDlgItemMessageA(h, nId, WM_GETFONT, 0, 0)), sizeof lf, &lf);
            EXPECT_EQ(lf.lfWeight, FW_BOLD) << nId;
        }
        PostMessageA(h, WM_COMMAND, IDOK, 0);
    });
}

TEST_F(FailureDialogTest, PureGreenShowsAsTheButtonFace) {
    CFailureDlg dlg("Vela MF 8200", nullptr);
    COLORREF crGreenArea = 0, crOffGreen = 0;
    RECT rcPicture{};
    RunDialog(dlg, [&](HWND h) {
        SetForegroundWindow(h);
        UpdateWindow(h);
        harness::Pump(100);
        rcPicture = dlg.m_rcPicture;
        HDC hDC = GetDC(h);
        // The copy's (0, 0) lies at (left + 1, top + 1): the one pixel of
        // (0, 254, 0); its neighbour is pure green in the bitmap.
        crOffGreen = GetPixel(hDC, rcPicture.left + 1, rcPicture.top + 1);
        crGreenArea = GetPixel(hDC, rcPicture.left + 2, rcPicture.top + 1);
        ReleaseDC(h, hDC);
        PostMessageA(h, WM_COMMAND, IDOK, 0);
    });
    HDC hScreen = GetDC(nullptr);
    const int nDpiX = GetDeviceCaps(hScreen, LOGPIXELSX), nDpiY = GetDeviceCaps(hScreen, LOGPIXELSY);
    ReleaseDC(nullptr, hScreen);
    EXPECT_EQ(rcPicture.left, 25 * nDpiX / 96);
    EXPECT_EQ(rcPicture.top, 25 * nDpiY / 96);
    EXPECT_EQ(rcPicture.right - rcPicture.left, dlg.m_nPictureWidth * nDpiX / 96);
    EXPECT_EQ(crGreenArea, GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(crOffGreen, RGB(0, 254, 0));
}

}  // namespace
