// The preview pane inside the real local scan dialog: a drag with the mouse
// switches the paper list to the custom size and Scan hands the host the
// selection as a scan area in scan pixels; the feeder and the flatbed; a
// preview delivered by the host.
#include <windows.h>

#include <gtest/gtest.h>
#include <stdint.h>

#include <memory>
#include <string>
#include <vector>

#include "harness/harness.h"
#include "harness/robot.h"
#include "local/twain_local_dlg.h"
#include "resources/resource.h"
#include "sim/sim.h"

namespace {

constexpr DWORD kUserData = 0x5EED;

class TestLocalDlg : public CTwainLocalDlg {
public:
    TestLocalDlg() : CTwainLocalDlg(nullptr) {}
    bool IsEnoughDiskSpace() override { return true; }
};

std::wstring SelectedText(HWND hCombo) {
    const int i = static_cast<int>(SendMessageW(hCombo, CB_GETCURSEL, 0, 0));
    if (i < 0) return std::wstring();
    const LRESULT n = SendMessageW(hCombo, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0);
    std::wstring s(static_cast<size_t>(n) + 1, L'\0');
    SendMessageW(hCombo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&s[0]));
    s.resize(static_cast<size_t>(n));
    return s;
}

LPARAM At(int x, int y) {
    return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y));
}

// The colour of one pixel of a window's client area as the screen shows it.
uint32_t PixelOf(HWND hWnd, int x, int y) {
    HDC hDC = GetDC(hWnd);
    const COLORREF c = GetPixel(hDC, x, y);
    ReleaseDC(hWnd, hDC);
    return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

class PreviewDialogTest : public harness::HostTest {
protected:
    void TearDown() override {
        m_dlg.reset();
        m_record.reset();
        m_core.reset();
        harness::Pump(20);
        harness::HostTest::TearDown();
    }

    HWND Show() {
        m_core = std::make_unique<sim::SimCore>(sim::TypicalCore());
        m_record = std::make_unique<sim::HostRecord>(sim::TypicalRecord());
        m_dlg = std::make_unique<TestLocalDlg>();
        m_dlg->SetScanCore(m_core.get());
        m_dlg->SetScanSettings(m_record->get());
        m_dlg->SetScanCallback(&sim::OnScan, kUserData);
        m_dlg->SetCloseCallback(&sim::OnClose, kUserData);
        m_dlg->ShowUI(FALSE, FALSE, nullptr, TRUE);
        harness::Pump(50);
        SetForegroundWindow(m_dlg->Hwnd());
        harness::Pump(50);
        return m_dlg->Hwnd();
    }
    HWND Item(int nId) const { return GetDlgItem(m_dlg->Hwnd(), nId); }
    HWND Pane() const { return Item(IDC_LOCAL_PANE); }
    const CPrevBoxWnd& pane() const { return m_dlg->m_wndPreview; }
    void Choose(int nId, const std::wstring& strText) {
        HWND hCombo = Item(nId);
        const int i = static_cast<int>(SendMessageW(hCombo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                    reinterpret_cast<LPARAM>(strText.c_str())));
        ASSERT_GE(i, 0) << "no entry " << harness::Utf8(strText) << " in " << nId;
        ASSERT_TRUE(harness::ChooseComboEntry(hCombo, i));
    }
    void Flush() {
        for (int i = 0; i < 4 && GetUpdateRect(Pane(), nullptr, FALSE); ++i) UpdateWindow(Pane());
    }
    // The user's hand: over the start, press, the first move, on to the end
    // (with the paints of each step), release.
    void Drag(POINT from, POINT first, POINT to) {
        SendMessageA(Pane(), WM_MOUSEMOVE, 0, At(from.x, from.y));
        SendMessageA(Pane(), WM_LBUTTONDOWN, MK_LBUTTON, At(from.x, from.y));
        for (POINT pt : {first, POINT{(first.x + to.x) / 2, (first.y + to.y) / 2}, to}) {
            SendMessageA(Pane(), WM_MOUSEMOVE, MK_LBUTTON, At(pt.x, pt.y));
            Flush();
        }
        SendMessageA(Pane(), WM_LBUTTONUP, 0, At(to.x, to.y));
        Flush();
    }

    std::unique_ptr<sim::SimCore> m_core;
    std::unique_ptr<sim::HostRecord> m_record;
    std::unique_ptr<TestLocalDlg> m_dlg;
};

TEST_F(PreviewDialogTest, ADragSelectsTheCustomSizeAndScanSendsTheSelection) {
    HWND hDlg = Show();
    ASSERT_TRUE(IsWindow(hDlg));
    ASSERT_EQ(pane().Hwnd(), Pane()) << "the pane did not take over control 2046";
    Choose(IDC_LOCAL_SOURCE, L"Flachbett");
    Choose(IDC_LOCAL_RESOLUTION, L"300");
    Choose(IDC_LOCAL_PAPER, L"A6");
    EXPECT_EQ(pane().ScanResolution(), 300u);
    const nortw::Rect page = pane().Layout().rcPage;
    const nortw::Rect a6 = pane().Selection().m_rcRect;
    EXPECT_EQ(a6.left, page.left);
    EXPECT_EQ(a6.top, page.top);
    EXPECT_LT(a6.right, page.right);

    // A new rectangle below the A6 one, from the first move's point.
    const POINT from = {page.left + 40, a6.bottom + 20}, first = {page.left + 41, a6.bottom + 21},
                to = {page.left + 181, a6.bottom + 101};
    ASSERT_LT(to.y, page.bottom);
    Drag(from, first, to);
    EXPECT_EQ(pane().Selection().m_rcRect, (nortw::Rect{first.x, first.y, to.x, to.y}));
    EXPECT_EQ(SelectedText(Item(IDC_LOCAL_PAPER)), L"Benutzerdefiniert");

    harness::ClickButton(Item(IDOK));
    ASSERT_EQ(sim::Callbacks().Count(sim::CallbackKind::Scan), 1u);
    m_dlg->GetScanSettings(m_record->get());
    // Pane pixels to whole page pixels at the display's resolution, to
    // inches, to whole pixels at 300 dpi.
    const nortw::PageLayout& lay = pane().Layout();
    auto scan = [&](int v, int origin, int dpi) {
        const double inches = static_cast<int>((v - origin) * lay.dScale) / static_cast<double>(dpi);
        return static_cast<int32_t>(inches * 300);
    };
    const NorRect& area = (*m_record)->rcScanArea;
    EXPECT_EQ(area.left, scan(first.x, page.left, lay.nDpiH));
    EXPECT_EQ(area.top, scan(first.y, page.top, lay.nDpiV));
    EXPECT_EQ(area.right, scan(to.x, page.left, lay.nDpiH));
    EXPECT_EQ(area.bottom, scan(to.y, page.top, lay.nDpiV));
    // About 1.5 x 0.8 inches at 300 dpi, from about an inch and a half down.
    EXPECT_NEAR(area.right - area.left, 140 * lay.dScale / lay.nDpiH * 300, 4);
    EXPECT_NEAR(area.bottom - area.top, 80 * lay.dScale / lay.nDpiV * 300, 4);
    EXPECT_EQ((*m_record)->nResolution, 300);
}

TEST_F(PreviewDialogTest, TheFeederShowsTheNotesAndTheFlatbedThePictureLastDrawn) {
    HWND hDlg = Show();
    ASSERT_TRUE(IsWindow(hDlg));
    Choose(IDC_LOCAL_SOURCE, L"Flachbett");
    // The host delivers a preview: the photo's sky at the upper right.
    sim::PreviewPicture picture;
    m_dlg->SetPreviewImage(picture.get());
    ASSERT_TRUE(pane().HasImage());
    const nortw::Rect page = pane().Layout().rcPage;
    const int skyX = page.left + page.Width() * 75 / 100, skyY = page.top + page.Height() * 20 / 100;
    EXPECT_EQ(PixelOf(Pane(), skyX, skyY), 0x5090E0u) << "no preview picture in the page area";

    Choose(IDC_LOCAL_SOURCE, L"Automatische Dokumentzuführung");
    EXPECT_TRUE(pane().IsUnavailable());
    EXPECT_FALSE(pane().HasImage());
    EXPECT_FALSE(pane().IsMarching());
    EXPECT_FALSE(IsWindowEnabled(Item(IDC_LOCAL_PREVIEW)));
    EXPECT_EQ(PixelOf(Pane(), skyX, skyY), 0xFFFFFFu) << "the notes page is white";
    // No drag reaches the paper list while preview is unavailable.
    const std::wstring paperBefore = SelectedText(Item(IDC_LOCAL_PAPER));
    Drag(POINT{page.left + 200, page.top + 300}, POINT{page.left + 201, page.top + 301},
         POINT{page.left + 230, page.top + 340});
    EXPECT_EQ(SelectedText(Item(IDC_LOCAL_PAPER)), paperBefore);

    Choose(IDC_LOCAL_SOURCE, L"Flachbett");
    EXPECT_FALSE(pane().IsUnavailable());
    EXPECT_TRUE(pane().IsMarching());
    EXPECT_TRUE(IsWindowEnabled(Item(IDC_LOCAL_PREVIEW)));
    EXPECT_EQ(PixelOf(Pane(), skyX, skyY), 0x5090E0u) << "the picture last drawn is not back";
}

TEST_F(PreviewDialogTest, PreviewDropsTheImageAndTheDeliveredOneAppears) {
    HWND hDlg = Show();
    ASSERT_TRUE(IsWindow(hDlg));
    Choose(IDC_LOCAL_SOURCE, L"Flachbett");
    sim::PreviewPicture first;
    m_dlg->SetPreviewImage(first.get());
    ASSERT_TRUE(pane().HasImage());

    harness::ClickButton(Item(IDC_LOCAL_PREVIEW));
    ASSERT_EQ(sim::Callbacks().Count(sim::CallbackKind::Scan), 1u);
    EXPECT_FALSE(pane().HasImage()) << "the image is dropped before the preview scan";

    // The host's picture of this scan: 8-bit grey.
    sim::PreviewPicture grey(637, 877, 8);
    m_dlg->SetPreviewImage(grey.get());
    m_dlg->ActivateDialog();
    EXPECT_TRUE(pane().HasImage());
    const nortw::Rect page = pane().Layout().rcPage;
    const int x = page.left + page.Width() * 75 / 100, y = page.top + page.Height() * 20 / 100;
    const uint32_t sky = sim::PreviewPicture::PageColor(637 * 75 / 100, 877 * 20 / 100, 637, 877);
    const uint32_t shown = PixelOf(Pane(), x, y);
    // Grey: all three channels alike, as bright as the sky's grey.
    EXPECT_EQ(shown & 0xFF, (shown >> 8) & 0xFF);
    EXPECT_EQ(shown & 0xFF, (shown >> 16) & 0xFF);
    const int expectGrey = (((sky >> 16) & 0xFF) * 30 + ((sky >> 8) & 0xFF) * 59 + (sky & 0xFF) * 11) / 100;
    EXPECT_NEAR(static_cast<int>(shown & 0xFF), expectGrey, 2);
}

}  // namespace

/* A picture for the documentation, taken by tools/screenshot.sh while this
   runs (it is skipped in ordinary runs):
     NORTW_SHOT_TRIM=1 NORTW_SHOT_MARKER=shot.marker tools/screenshot.sh build/cross \
       docs/screenshots/preview-selection.png -- wine_preview_dialog_test.exe \
       --gtest_also_run_disabled_tests --gtest_filter='*DISABLED_PictureOfASelection' */
namespace {

TEST_F(PreviewDialogTest, DISABLED_PictureOfASelection) {
    HWND hDlg = Show();
    ASSERT_TRUE(IsWindow(hDlg));
    Choose(IDC_LOCAL_SOURCE, L"Flachbett");
    Choose(IDC_LOCAL_DEPTH, L"Farbe");
    Choose(IDC_LOCAL_RESOLUTION, L"300");
    Choose(IDC_LOCAL_PAPER, L"A6");
    sim::PreviewPicture picture;
    m_dlg->SetPreviewImage(picture.get());
    // The photo at the upper right, marked with the mouse.
    const nortw::Rect page = pane().Layout().rcPage;
    const int margin = page.Width() / 12;
    const POINT first = {page.left + margin + (page.Width() - 2 * margin) * 53 / 100,
                         page.top + margin + (page.Height() - 2 * margin) * 7 / 100};
    const POINT to = {page.left + page.Width() - margin + 4,
                      page.top + margin + (page.Height() - 2 * margin) * 44 / 100};
    Drag(POINT{first.x - 1, first.y - 1}, first, to);
    SetForegroundWindow(hDlg);
    harness::Pump(300);

    char szMarker[MAX_PATH] = "";
    if (GetEnvironmentVariableA("NORTW_SHOT_MARKER_WIN", szMarker, MAX_PATH)) {
        HANDLE h = CreateFileA(szMarker, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    }
    // Painted, and marching, until the script ends the program.
    harness::Pump(60000);
}

}  // namespace
