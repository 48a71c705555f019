// The brightness and contrast dialog, shown modally from its template in this
// program's resources and driven from a thread timer inside its modal loop.
// clang-format off
#include <windows.h>  // before every other system header
// clang-format on

#include <commctrl.h>
#include <gtest/gtest.h>
#include <stdint.h>
#include <string.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "controls/help_popup.h"
#include "controls/nor_advance_dialog.h"
#include "controls/sample_render.h"
#include "harness/harness.h"
#include "harness/robot.h"
#include "local/twain_local_dlg.h"
#include "log/log.h"
#include "resources/ids_advance.h"
#include "sim/sim.h"

namespace {

constexpr int kBrightness = IDC_ADV_BRIGHTNESS;
constexpr int kContrast = IDC_ADV_CONTRAST;

// The local scan dialog's configuration.
void ConfigureLocal(CNorAdvanceDialog& dlg, int nBrightness, int nContrast) {
    // Minimum, maximum and default, first for brightness, then for contrast. In SetLevel, true
    // selects brightness and false contrast.
    dlg.SetSliderRanges(1, 9, 5, 0, 5, 0);
    dlg.SetLevel(true, nBrightness);
    dlg.SetLevel(false, nContrast);
}

// Runs the dialog modally. Each step runs on its own tick of a thread timer,
// so what one step posts is processed before the next; the dialog's window is
// the argument. A dialog still open after the last step is cancelled and the
// test fails.
class ModalRun {
public:
    using Step = std::function<void(HWND)>;

    // Blocks until the dialog has ended and returns DoModal's result. The steps may therefore
    // capture the test's local variables by reference. Each run needs a step that closes the
    // dialog, or the last check fails.
    static INT_PTR Run(CNorAdvanceDialog& dlg, std::vector<Step> steps) {
        ModalRun run(dlg, std::move(steps));
        // A timer procedure receives no pointer of its own, so the run is reached through this
        // static. It is set before the timer starts and cleared after the timer is gone. One run
        // at a time: a nested one would replace the pointer and leave null behind.
        s_pCurrent = &run;
        // Without a window the timer's messages go to this thread's queue, and the dialog's modal
        // loop dispatches them to Tick.
        const UINT_PTR nTimer = SetTimer(nullptr, 0, 20, &ModalRun::Tick);
        const INT_PTR nResult = dlg.DoModal();
        KillTimer(nullptr, nTimer);
        s_pCurrent = nullptr;
        EXPECT_TRUE(run.m_bStarted) << "the dialog never showed";
        EXPECT_FALSE(run.m_bForced) << "the dialog was still open after the last step";
        return nResult;
    }

private:
    // Private, so that a run exists only inside Run, which also looks after the timer and the
    // static pointer.
    ModalRun(CNorAdvanceDialog& dlg, std::vector<Step> steps) : m_dlg(dlg), m_steps(std::move(steps)) {}

    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
        ModalRun* p = s_pCurrent;
        // A step may pump messages itself, and the timer goes on ticking meanwhile. Without the
        // busy flag the next step would start in the middle of the current one.
        if (!p || p->m_bBusy) return;
        HWND hDlg = p->m_dlg.Hwnd();
        // A tick may arrive before the window exists or is visible. It is passed over without
        // using up a step.
        if (!hDlg || !IsWindowVisible(hDlg)) return;
        p->m_bStarted = true;
        p->m_bBusy = true;
        if (p->m_nNext < p->m_steps.size()) {
            // The index moves on before the step is called, so each step runs once.
            p->m_steps[p->m_nNext++](hDlg);
        } else if (!p->m_bForced) {
            p->m_bForced = true;
            // IDABORT differs from both IDOK and IDCANCEL, so a test comparing the result fails
            // there as well. Without this the modal loop would never return and the whole program
            // would hang.
            EndDialog(hDlg, IDABORT);
        }
        p->m_bBusy = false;
    }

    // The run Tick works for, null between runs.
    static ModalRun* s_pCurrent;
    CNorAdvanceDialog& m_dlg;
    std::vector<Step> m_steps;
    size_t m_nNext = 0;
    bool m_bStarted = false, m_bBusy = false, m_bForced = false;
};
ModalRun* ModalRun::s_pCurrent = nullptr;

int Pos(HWND hDlg, int nId) {
    return static_cast<int>(SendDlgItemMessageA(hDlg, nId, TBM_GETPOS, 0, 0));
}

// What a user's arrow key does: the trackbar moves one step and repaints,
// which is when it asks its parent about drawing.
void PressKey(HWND hDlg, int nId, UINT vk, int nTimes = 1) {
    HWND hCtl = GetDlgItem(hDlg, nId);
    for (int i = 0; i < nTimes; ++i) {
        SendMessageA(hCtl, WM_KEYDOWN, vk, 1);
        // Bits 30 and 31 say that the key was down before and is now released; the low word is the
        // repeat count of 1.
        SendMessageA(hCtl, WM_KEYUP, vk, 0xC0000001);
    }
    // Painting would otherwise wait until the queue is empty. Forcing it here sends the drawing
    // notification at once, so the sample is already rendered when the caller looks at it.
    UpdateWindow(hCtl);
}

void MoveTo(HWND hDlg, int nId, int nPos) {
    // Read once, so at most one of the two branches runs. From 5 to 7 this is two presses of the
    // right arrow; at the wanted position already, no key is sent.
    const int nNow = Pos(hDlg, nId);
    if (nPos > nNow) PressKey(hDlg, nId, VK_RIGHT, nPos - nNow);
    if (nPos < nNow) PressKey(hDlg, nId, VK_LEFT, nNow - nPos);
}

void Click(HWND hDlg, int nId) {
    harness::ClickButton(GetDlgItem(hDlg, nId));
}

// Copies of the dialog's two pixel buffers. Comparing earlier and later pictures needs copies,
// because the dialog renders into the same display buffer again and releases both on closing.
struct Sample {
    std::vector<uint8_t> source, display;
};

Sample Capture(const CNorAdvanceDialog& dlg) {
    Sample s;
    // Four bytes per pixel and no padding between rows: 132 x 134 x 4 = 70752 bytes.
    const size_t n = static_cast<size_t>(dlg.SampleWidth()) * dlg.SampleHeight() * 4;
    // A buffer the dialog does not hold leaves its vector empty, which the two comparisons below
    // report as missing copies.
    if (dlg.SourcePixels()) s.source.assign(dlg.SourcePixels(), dlg.SourcePixels() + n);
    if (dlg.DisplayPixels()) s.display.assign(dlg.DisplayPixels(), dlg.DisplayPixels() + n);
    return s;
}

// Every blue, green and red byte raised by its own amount (negative lowers),
// limited to 0..255, the fourth byte kept: written out here rather than
// taken from the rendering code.
::testing::AssertionResult ShiftedBy(const Sample& s, int nBlue, int nGreen, int nRed) {
    if (s.source.empty() || s.source.size() != s.display.size())
        return ::testing::AssertionFailure() << "no sample copies";
    const int shift[3] = {nBlue, nGreen, nRed};
    for (size_t i = 0; i < s.source.size(); ++i) {
        const int v = s.source[i];
        // The remainder of i by 4 picks the channel: 0 blue, 1 green, 2 red, 3 the byte kept as it
        // is. A blue byte of 240 raised by 33 would be 273 and is limited to 255.
        const int want = (i % 4 == 3) ? v : std::min(255, std::max(0, v + shift[i % 4]));
        if (s.display[i] != want)
            return ::testing::AssertionFailure() << "byte " << i << " of pixel " << i / 4 << ": source " << v
                                                 << ", shown " << int(s.display[i]) << ", expected " << want;
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult RenderedWith(const Sample& s, int nBrightnessIndex, int nContrast) {
    if (s.source.empty() || s.source.size() != s.display.size())
        return ::testing::AssertionFailure() << "no sample copies";
    std::vector<uint8_t> want(s.source.size());
    // Uses the rendering code itself, so this proves which index and contrast the dialog passed
    // on, not that the arithmetic is right. ShiftedBy covers the arithmetic for one setting.
    nortw::RenderSample(s.source.data(), want.data(), want.size() / 4, nBrightnessIndex, nContrast,
                        nortw::kLocalLightThreshold);
    if (want != s.display)
        return ::testing::AssertionFailure()
               << "the sample is not rendered with " << nBrightnessIndex << "/" << nContrast;
    return ::testing::AssertionSuccess();
}

// Gives each test a fresh dialog object. The dialog's window exists only during a run, while the
// object keeps its levels between runs of the same test.
class AdvanceDialogTest : public harness::HostTest {
protected:
    static void SetUpTestSuite() {
        // Registers the trackbar class. A dialog template naming a class that is not registered
        // cannot be created.
        INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_BAR_CLASSES};
        InitCommonControlsEx(&icc);
    }
    void TearDown() override {
        // A test that fails half-way may leave its popup open; closing it here keeps it out of the
        // next test.
        nortw::CloseHelpPopup();
        harness::HostTest::TearDown();
    }
    CNorAdvanceDialog dlg;
};

TEST_F(AdvanceDialogTest, TemplateHasItsControlsAndTexts) {
    struct Item {
        int nId;
        const wchar_t* pszText;
    };
    const Item items[] = {
        {IDC_ADV_BRIGHTNESS_LABEL, L"&Helligkeit:"},
        {IDC_ADV_DARKER, L"Dunkler"},
        {IDC_ADV_LIGHTER, L"Heller"},
        {IDC_ADV_CONTRAST_LABEL, L"Kon&trast:"},
        {IDC_ADV_LESS, L"Weniger"},
        {IDC_ADV_MORE, L"Mehr"},
        {IDC_ADV_RESET, L"&Zurücksetzen"},
        {IDC_ADV_OK, L"&OK"},
        {IDC_ADV_CANCEL, L"&Abbrechen"},
    };
    ConfigureLocal(dlg, 5, 0);
    INT_PTR nResult = ModalRun::Run(
        dlg, {[&](HWND h) {
            EXPECT_EQ(harness::ReadText(h), L"Erweiterte Bildeinstellungen");
            EXPECT_TRUE(GetWindowLongA(h, GWL_EXSTYLE) & WS_EX_CONTEXTHELP)
                << "no help button in the caption";
            for (const Item& item : items)
                EXPECT_EQ(harness::ReadText(GetDlgItem(h, item.nId)), item.pszText) << item.nId;
            // The message returns the id in the low word and a marker in the high word, so the
            // whole value would not compare equal.
            EXPECT_EQ(LOWORD(SendMessageA(h, DM_GETDEFID, 0, 0)), IDC_ADV_OK);
            struct Slider {
                int nId, nMin, nMax, nTics;
            };
            // Ticks at both ends count too: 1 to 9 gives 9 and 0 to 5 gives 6.
            for (const Slider& s : {Slider{kBrightness, 1, 9, 9}, Slider{kContrast, 0, 5, 6}}) {
                HWND hSlider = GetDlgItem(h, s.nId);
                EXPECT_TRUE(GetWindowLongA(hSlider, GWL_STYLE) & TBS_AUTOTICKS) << s.nId;
                EXPECT_TRUE(GetWindowLongA(hSlider, GWL_STYLE) & WS_TABSTOP) << s.nId;
                EXPECT_EQ(SendMessageA(hSlider, TBM_GETRANGEMIN, 0, 0), s.nMin) << s.nId;
                EXPECT_EQ(SendMessageA(hSlider, TBM_GETRANGEMAX, 0, 0), s.nMax) << s.nId;
                EXPECT_EQ(SendMessageA(hSlider, TBM_GETNUMTICS, 0, 0), s.nTics) << "a tick at every position";
            }
            // The help-aware controls know their own ids.
            EXPECT_EQ(dlg.m_sliderBrightness.m_nCtrlId, kBrightness);
            EXPECT_EQ(dlg.m_sliderContrast.m_nCtrlId, kContrast);
            EXPECT_EQ(dlg.m_btnReset.m_nCtrlId, IDC_ADV_RESET);
            EXPECT_EQ(dlg.m_btnOK.m_nCtrlId, IDC_ADV_OK);
            EXPECT_EQ(dlg.m_btnCancel.m_nCtrlId, IDC_ADV_CANCEL);
            // The slider object has to be bound to the control the template created, not to a
            // window of its own.
            EXPECT_EQ(dlg.m_sliderBrightness.Hwnd(), GetDlgItem(h, kBrightness));
            Click(h, IDC_ADV_CANCEL);
        }});
    EXPECT_EQ(nResult, IDCANCEL);
}

TEST_F(AdvanceDialogTest, OpeningRendersTheSampleWithThePositionLessOne) {
    ConfigureLocal(dlg, 5, 0);
    ModalRun::Run(
        dlg, {[&](HWND h) {
            EXPECT_EQ(Pos(h, kBrightness), 5);
            EXPECT_EQ(Pos(h, kContrast), 0);
            EXPECT_EQ(dlg.SampleWidth(), 132);
            EXPECT_EQ(dlg.SampleHeight(), 134);
            // Brightness index 4: blue +33, green +65, red +12.
            EXPECT_TRUE(ShiftedBy(Capture(dlg), 33, 65, 12));
            // Position 5 less one. The level changes meaning: a position before opening and after
            // OK, an index in between.
            EXPECT_EQ(dlg.m_nBrightnessLevel, 4) << "the level holds the rendering's index while open";
            HWND hSample = GetDlgItem(h, IDC_ADV_SAMPLE);
            EXPECT_EQ(reinterpret_cast<HBITMAP>(SendMessageA(hSample, STM_GETIMAGE, IMAGE_BITMAP, 0)),
                      dlg.DisplayBitmap());
            Click(h, IDC_ADV_OK);
        }});
}

// What is on the screen is the display copy, whole and centred in the
// control; a picture's top row is the last row of the bottom-up bitmap.
TEST_F(AdvanceDialogTest, TheControlPaintsTheRenderedPixels) {
    // Both sliders at their upper ends, so the display differs from the source and painting the
    // wrong buffer would show.
    ConfigureLocal(dlg, 9, 5);
    ModalRun::Run(
        dlg, {[&](HWND h) {
            HWND hSample = GetDlgItem(h, IDC_ADV_SAMPLE);
            // Paints before returning; GetPixel below reads the screen and would otherwise see
            // whatever was there before.
            RedrawWindow(hSample, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
            const uint8_t* p = dlg.DisplayPixels();
            // A failed ASSERT returns from this step alone. The dialog is then still open, and Run
            // ends it on the next tick.
            ASSERT_NE(p, nullptr);
            const int w = dlg.SampleWidth(), hgt = dlg.SampleHeight();
            RECT rc;
            GetClientRect(hSample, &rc);
            ASSERT_GE(rc.right, w) << "the picture does not fit its frame";
            ASSERT_GE(rc.bottom, hgt) << "the picture does not fit its frame";
            const int x0 = (rc.right - w) / 2, y0 = (rc.bottom - hgt) / 2;
            HDC hDC = GetDC(hSample);
            for (POINT pt : {POINT{0, 0}, POINT{w / 2, hgt / 2}, POINT{w - 1, hgt - 1}, POINT{10, hgt - 5}}) {
                // Picture row 0 is the last row in memory, 133 of 0 to 133. The bytes lie as blue,
                // green, red, so RGB takes them in reverse.
                const uint8_t* px = p + (static_cast<size_t>(hgt - 1 - pt.y) * w + pt.x) * 4;
                EXPECT_EQ(GetPixel(hDC, x0 + pt.x, y0 + pt.y), RGB(px[2], px[1], px[0]))
                    << pt.x << "," << pt.y;
            }
            ReleaseDC(hSample, hDC);
            Click(h, IDC_ADV_OK);
        }});
}

TEST_F(AdvanceDialogTest, OkAfterMovingBrightnessToSevenReturnsSeven) {
    ConfigureLocal(dlg, 5, 0);
    const INT_PTR nResult =
        ModalRun::Run(dlg, {[&](HWND h) {
                          MoveTo(h, kBrightness, 7);
                          EXPECT_EQ(Pos(h, kBrightness), 7);
                          // Position 7 is rendered with index 6; the contrast is passed on as it
                          // is.
                          EXPECT_TRUE(RenderedWith(Capture(dlg), 6, 0)) << "the sample follows the slider";
                          Click(h, IDC_ADV_OK);
                          // The window still exists at this point, so the buffers must be released
                          // by the button's handler and not by the window's end.
                          EXPECT_EQ(dlg.DisplayPixels(), nullptr) << "OK releases the copies";
                          EXPECT_EQ(dlg.SourcePixels(), nullptr);
                      }});
    EXPECT_EQ(nResult, IDOK);
    // OK stores the slider positions again. Were the rendering's index left there, this would be
    // 6.
    EXPECT_EQ(dlg.GetLevel(true), 7);
    EXPECT_EQ(dlg.GetLevel(false), 0);
}

TEST_F(AdvanceDialogTest, EveryWayOfCancellingEndsWithCancelAndReleasesTheCopies) {
    struct Way {
        const char* pszName;
        std::function<void(HWND)> close;
    };
    const Way ways[] = {
        {"Cancel button", [](HWND h) { Click(h, IDC_ADV_CANCEL); }},
        // Through the modal loop's dialog manager, as a key press arrives.
        {"Escape key", [](HWND h) { PostMessageA(GetDlgItem(h, kBrightness), WM_KEYDOWN, VK_ESCAPE, 1); }},
        {"close box", [](HWND h) { PostMessageA(h, WM_SYSCOMMAND, SC_CLOSE, 0); }},
    };
    for (const Way& way : ways) {
        // Set again in each round, because the previous cancel left other levels in the dialog
        // object.
        ConfigureLocal(dlg, 5, 0);
        const uint8_t* pDisplayWhileOpen = nullptr;
        const INT_PTR nResult = ModalRun::Run(dlg, {[&](HWND h) {
                                                        MoveTo(h, kBrightness, 8);
                                                        MoveTo(h, kContrast, 3);
                                                        // Kept to show that there was a buffer while the
                                                        // dialog was open. It is compared with null later
                                                        // and not read through.
                                                        pDisplayWhileOpen = dlg.DisplayPixels();
                                                        // Escape and the close box are posted and take
                                                        // effect after this step has returned. The empty
                                                        // second step gives them one more tick before Run
                                                        // would close the dialog by force.
                                                        way.close(h);
                                                    },
                                                    [](HWND) {}});
        EXPECT_EQ(nResult, IDCANCEL) << way.pszName;
        EXPECT_NE(pDisplayWhileOpen, nullptr) << way.pszName;
        EXPECT_EQ(dlg.DisplayPixels(), nullptr) << way.pszName;
        EXPECT_EQ(dlg.SourcePixels(), nullptr) << way.pszName;
        EXPECT_EQ(dlg.DisplayBitmap(), nullptr) << way.pszName;
        // What stays is the last rendering's values, which no owner reads.
        EXPECT_EQ(dlg.GetLevel(true), 7) << way.pszName;
        EXPECT_EQ(dlg.GetLevel(false), 3) << way.pszName;
    }
}

TEST_F(AdvanceDialogTest, ResetRendersAsAtTheFirstOpening) {
    ConfigureLocal(dlg, 5, 0);
    ModalRun::Run(dlg, {[&](HWND h) {
                      const Sample atOpening = Capture(dlg);
                      MoveTo(h, kBrightness, 9);
                      MoveTo(h, kContrast, 4);
                      // Proves that the moves changed the picture; without it a dialog that never
                      // rendered again would pass the comparison after the reset.
                      EXPECT_NE(Capture(dlg).display, atOpening.display);
                      Click(h, IDC_ADV_RESET);
                      EXPECT_EQ(Pos(h, kBrightness), 5);
                      EXPECT_EQ(Pos(h, kContrast), 0);
                      EXPECT_EQ(Capture(dlg).display, atOpening.display);
                      Click(h, IDC_ADV_OK);
                  }});
    EXPECT_EQ(dlg.GetLevel(true), 5);
    EXPECT_EQ(dlg.GetLevel(false), 0);
}

TEST_F(AdvanceDialogTest, ResetUsesTheConfiguredDefaults) {
    // Defaults 7 and 2 differ from the local dialog's 5 and 0 and from the levels set next, so
    // neither fixed numbers nor the opening values could pass for them.
    dlg.SetSliderRanges(0, 10, 7, 0, 8, 2);
    dlg.SetLevel(true, 1);
    dlg.SetLevel(false, 6);
    ModalRun::Run(dlg, {[&](HWND h) {
                      Click(h, IDC_ADV_RESET);
                      EXPECT_EQ(Pos(h, kBrightness), 7);
                      EXPECT_EQ(Pos(h, kContrast), 2);
                      EXPECT_TRUE(RenderedWith(Capture(dlg), 6, 2));
                      Click(h, IDC_ADV_OK);
                  }});
    EXPECT_EQ(dlg.GetLevel(true), 7);
    EXPECT_EQ(dlg.GetLevel(false), 2);
}

TEST_F(AdvanceDialogTest, ValuesOutsideTheRangeShowAtTheNearestEnd) {
    struct Case {
        int nBrightness, nContrast;  // handed in
        int nShownBrightness, nShownContrast;
    };
    const Case cases[] = {{12, 0, 9, 0}, {0, 0, 1, 0}, {-5, 9, 1, 5}, {5, -2, 5, 0}, {100000, -100000, 9, 0}};
    for (const Case& c : cases) {
        ConfigureLocal(dlg, c.nBrightness, c.nContrast);
        const INT_PTR nResult = ModalRun::Run(
            dlg, {[&](HWND h) {
                EXPECT_EQ(Pos(h, kBrightness), c.nShownBrightness) << c.nBrightness;
                EXPECT_EQ(Pos(h, kContrast), c.nShownContrast) << c.nContrast;
                // The picture is made from the limited position: 12 shows at 9 and is rendered
                // with index 8, 0 shows at 1 and is rendered with index 0.
                EXPECT_TRUE(RenderedWith(Capture(dlg), c.nShownBrightness - 1, c.nShownContrast))
                    << c.nBrightness << "/" << c.nContrast;
                Click(h, IDC_ADV_OK);
            }});
        EXPECT_EQ(nResult, IDOK);
        // OK takes the positions from the sliders, so a level outside the range comes back
        // corrected.
        EXPECT_EQ(dlg.GetLevel(true), c.nShownBrightness) << c.nBrightness;
        EXPECT_EQ(dlg.GetLevel(false), c.nShownContrast) << c.nContrast;
    }
}

// Trackbars ask on every repaint; an unchanged position must not render
// again. A marker byte in the display copy shows whether it did.
TEST_F(AdvanceDialogTest, RepaintWithoutChangeDoesNotRenderAgain) {
    ConfigureLocal(dlg, 5, 0);
    ModalRun::Run(dlg, {[&](HWND h) {
                      uint8_t* p = const_cast<uint8_t*>(dlg.DisplayPixels());
                      ASSERT_NE(p, nullptr);
                      const uint8_t original = p[0];
                      // Flipping some bits gives a different value whatever the byte was, so a new
                      // rendering would be seen.
                      p[0] = static_cast<uint8_t>(original ^ 0x5A);
                      for (int nId : {kBrightness, kContrast})
                          RedrawWindow(GetDlgItem(h, nId), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
                      EXPECT_EQ(p[0], original ^ 0x5A) << "rendered again without a change";
                      MoveTo(h, kContrast, 1);
                      // A real change renders the whole sample, so the marker is overwritten as
                      // well and all bytes match again.
                      EXPECT_TRUE(RenderedWith(Capture(dlg), 4, 1));
                      Click(h, IDC_ADV_OK);
                  }});
}

// Counts access violations while it lives. User32 swallows a fault inside a
// dialog procedure, so a test would not see it otherwise.
class FaultCounter {
public:
    // Vectored handlers run before the handlers on the stack, so a fault is counted even when
    // somebody further down takes it. The counter is shared and starts at 0 with each object, so
    // two must not live at the same time.
    FaultCounter() : m_hHandler(AddVectoredExceptionHandler(1, &FaultCounter::Handler)) { s_nFaults = 0; }
    ~FaultCounter() { RemoveVectoredExceptionHandler(m_hHandler); }
    static long Faults() { return s_nFaults; }

private:
    static LONG CALLBACK Handler(EXCEPTION_POINTERS* p) {
        if (p->ExceptionRecord->ExceptionCode == EXCEPTION_ACCESS_VIOLATION) InterlockedIncrement(&s_nFaults);
        // Counting does not handle the fault; the search goes on as if this handler were not
        // there.
        return EXCEPTION_CONTINUE_SEARCH;
    }
    static LONG s_nFaults;
    PVOID m_hHandler;
};
LONG FaultCounter::s_nFaults = 0;

// After OK or Cancel the copies are gone while the window still exists for a
// moment; a drawing request then must neither touch the freed pixels nor
// replace the positions OK stored by the rendering's index.
TEST_F(AdvanceDialogTest, DrawingRequestAfterClosingChangesNothing) {
    auto lateRequest = [](HWND h) {
        // The notification a trackbar sends when it begins to draw, built by hand so that it
        // arrives at a chosen moment.
        NMCUSTOMDRAW cd = {};
        cd.hdr.hwndFrom = GetDlgItem(h, kBrightness);
        cd.hdr.idFrom = kBrightness;
        cd.hdr.code = NM_CUSTOMDRAW;
        cd.dwDrawStage = CDDS_PREPAINT;
        SendMessageA(h, WM_NOTIFY, kBrightness, reinterpret_cast<LPARAM>(&cd));
    };
    for (int nButton : {IDC_ADV_OK, IDC_ADV_CANCEL}) {
        ConfigureLocal(dlg, 5, 0);
        FaultCounter faults;
        const INT_PTR nResult =
            ModalRun::Run(dlg, {[&](HWND h) {
                              MoveTo(h, kBrightness, 7);
                              // Sent and not posted, so the button's handler has finished when the
                              // late request follows, and the window is still there to receive it.
                              SendMessageA(h, WM_COMMAND, MAKEWPARAM(nButton, BN_CLICKED),
                                           reinterpret_cast<LPARAM>(GetDlgItem(h, nButton)));
                              lateRequest(h);
                          }});
        EXPECT_EQ(FaultCounter::Faults(), 0) << nButton;
        EXPECT_EQ(nResult, nButton == IDC_ADV_OK ? IDOK : IDCANCEL);
        if (nButton == IDC_ADV_OK) {
            // A late rendering would have put index 6 here.
            EXPECT_EQ(dlg.GetLevel(true), 7);
        }
    }
}

TEST_F(AdvanceDialogTest, ShownAgainStartsFromTheValuesSetBefore) {
    ConfigureLocal(dlg, 5, 0);
    ModalRun::Run(dlg, {[&](HWND h) {
                      MoveTo(h, kBrightness, 7);
                      Click(h, IDC_ADV_OK);
                  }});
    ASSERT_EQ(dlg.GetLevel(true), 7);
    // The same object is opened a second time. New levels have to be set first, and the 7 from the
    // first run must not come back.
    ConfigureLocal(dlg, 3, 2);
    const INT_PTR nResult = ModalRun::Run(
        dlg, {[&](HWND h) {
            EXPECT_EQ(Pos(h, kBrightness), 3);
            EXPECT_EQ(Pos(h, kContrast), 2);
            EXPECT_TRUE(RenderedWith(Capture(dlg), 2, 2));
            EXPECT_EQ(dlg.m_sliderBrightness.Hwnd(), GetDlgItem(h, kBrightness)) << "bound to the new window";
            MoveTo(h, kContrast, 5);
            EXPECT_TRUE(RenderedWith(Capture(dlg), 2, 5));
            Click(h, IDC_ADV_OK);
        }});
    EXPECT_EQ(nResult, IDOK);
    EXPECT_EQ(dlg.GetLevel(true), 3);
    EXPECT_EQ(dlg.GetLevel(false), 5);
}

TEST_F(AdvanceDialogTest, LabelsGiveTheFocusToTheirSliders) {
    ConfigureLocal(dlg, 5, 0);
    ModalRun::Run(dlg, {[&](HWND h) {
                            // Puts the focus on neither slider, so that each click on a label has
                            // to move it.
                            SetFocus(GetDlgItem(h, IDC_ADV_OK));
                            SendMessageA(h, WM_COMMAND, MAKEWPARAM(IDC_ADV_CONTRAST_LABEL, STN_CLICKED),
                                         reinterpret_cast<LPARAM>(GetDlgItem(h, IDC_ADV_CONTRAST_LABEL)));
                            EXPECT_EQ(GetFocus(), GetDlgItem(h, kContrast));
                            SendMessageA(h, WM_COMMAND, MAKEWPARAM(IDC_ADV_BRIGHTNESS_LABEL, STN_CLICKED),
                                         reinterpret_cast<LPARAM>(GetDlgItem(h, IDC_ADV_BRIGHTNESS_LABEL)));
                            EXPECT_EQ(GetFocus(), GetDlgItem(h, kBrightness));
                            // The mnemonic of "Kon&trast:" through the dialog manager.
                            PostMessageA(GetFocus(), WM_SYSCHAR, 't', 1 << 29);
                        },
                        [&](HWND h) {
                            // In a step of its own because the mnemonic was posted: the modal loop
                            // has to pass it through the dialog manager first.
                            EXPECT_EQ(GetFocus(), GetDlgItem(h, kContrast));
                            Click(h, IDC_ADV_CANCEL);
                        }});
}

TEST(AdvanceDialogHelpTable, EachControlHasItsText) {
    struct Case {
        int nCtrlId;
        UINT nString;
    };
    // A slider's labels share its text. The result 0 means no help; the standard IDOK and IDCANCEL
    // belong there because the dialog's buttons have ids of their own.
    const Case cases[] = {
        {IDC_ADV_BRIGHTNESS, 5124},
        {IDC_ADV_BRIGHTNESS_LABEL, 5124},
        {IDC_ADV_LIGHTER, 5124},
        {IDC_ADV_DARKER, 5124},
        {IDC_ADV_CONTRAST, 5125},
        {IDC_ADV_CONTRAST_LABEL, 5125},
        {IDC_ADV_LESS, 5125},
        {IDC_ADV_MORE, 5125},
        {IDC_ADV_RESET, 5126},
        {IDC_ADV_OK, 5127},
        {IDC_ADV_CANCEL, 5128},
        {IDC_ADV_SAMPLE, 5129},
        {0, 0},
        {-1, 0},
        {IDOK, 0},
        {IDCANCEL, 0},
        {2045, 0},
        {2020, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CNorAdvanceDialog::HelpStringFor(c.nCtrlId), c.nString) << c.nCtrlId;
}

// The expected texts are written out instead of loaded, so a wrong or damaged string in the
// resources is noticed.
const wchar_t kBrightnessHelp[] =
    L"Stellen Sie mit Hilfe des Schiebereglers die entsprechende Helligkeitsstufe für das gescannte Dokument "
    L"ein.";
const wchar_t kOkHelp[] =
    L"Klicken Sie auf diese Schaltfläche, um die Änderungen zu übernehmen und das Dialogfeld zu schließen.";

// A help request as the caption's help button followed by a click on a
// control sends it.
void RequestHelp(HWND hDlg, int nId, POINT pt) {
    HELPINFO hi = {sizeof hi};
    hi.iContextType = HELPINFO_WINDOW;
    hi.iCtrlId = nId;
    hi.hItemHandle = GetDlgItem(hDlg, nId);
    hi.MousePos = pt;
    // The dialog has to answer with a nonzero result even when it has no text for the control.
    EXPECT_TRUE(SendMessageA(hDlg, WM_HELP, 0, reinterpret_cast<LPARAM>(&hi))) << "not handled: " << nId;
}

TEST_F(AdvanceDialogTest, HelpOnTheLighterLabelShowsTheBrightnessText) {
    ConfigureLocal(dlg, 5, 0);
    ModalRun::Run(dlg, {[&](HWND h) {
                      RequestHelp(h, IDC_ADV_LIGHTER, POINT{300, 200});
                      HWND hPopup = nortw::OpenHelpPopup();
                      ASSERT_NE(hPopup, nullptr);
                      EXPECT_EQ(harness::ReadText(hPopup), kBrightnessHelp);
                      RECT rc;
                      GetWindowRect(hPopup, &rc);
                      // Horizontal and vertical distance added up: a popup at 310, 220 counts as
                      // 30 and passes.
                      EXPECT_LE(std::abs(rc.left - 300) + std::abs(rc.top - 200), 40)
                          << "not next to the click point";
                      nortw::CloseHelpPopup();
                      Click(h, IDC_ADV_CANCEL);
                  }});
}

TEST_F(AdvanceDialogTest, F1OnTheOkButtonShowsItsText) {
    ConfigureLocal(dlg, 5, 0);
    ModalRun::Run(dlg, {[&](HWND h) {
                      harness::PressF1(GetDlgItem(h, IDC_ADV_OK));
                      HWND hPopup = nortw::OpenHelpPopup();
                      ASSERT_NE(hPopup, nullptr);
                      EXPECT_EQ(harness::ReadText(hPopup), kOkHelp);
                      nortw::CloseHelpPopup();
                      Click(h, IDC_ADV_CANCEL);
                  }});
}

TEST_F(AdvanceDialogTest, HelpForAControlWithoutTextShowsNothingButIsHandled) {
    ConfigureLocal(dlg, 5, 0);
    ModalRun::Run(dlg, {[&](HWND h) {
                      // Clears away any popup from before, so the null check below speaks about
                      // this request.
                      nortw::CloseHelpPopup();
                      RequestHelp(h, 0, POINT{100, 100});  // the dialog's own surface
                      EXPECT_EQ(nortw::OpenHelpPopup(), nullptr);
                      Click(h, IDC_ADV_CANCEL);
                  }});
}

class AdvanceDialogLogTest : public harness::HostTest {};

TEST_F(AdvanceDialogLogTest, DestructorWritesItsLogLine) {
    harness::SetLogSwitch(1);
    InitLog();
    { CNorAdvanceDialog dlg; }
    // The inner block has already destroyed the dialog, so its line is written before logging is
    // switched off.
    g_bLogEnabled = 0;
    const std::vector<std::string> texts = harness::LogTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "CNorAdvanceDialog::~CNorAdvanceDialog()"), texts.end());
}

// ---------------------------------------------------------------------------
// The local scan dialog's Advanced button.

class AdvancedButtonDlg : public CTwainLocalDlg {
public:
    // The real scan dialog with two changes for testing: the free space on the test machine plays
    // no part, and setting changes are counted before the base class handles them as usual.
    AdvancedButtonDlg() : CTwainLocalDlg(nullptr) {}
    bool IsEnoughDiskSpace() override { return true; }
    void OnSettingChanged() override {
        ++m_nSettingChanges;
        CTwainLocalDlg::OnSettingChanged();
    }
    int m_nSettingChanges = 0;
};

// Opens the scan dialog on a host session, as the Advanced button needs it. SetUp hands the host's
// settings over before showing the window.
class AdvancedButtonTest : public harness::HostTest {
protected:
    void SetUp() override {
        harness::HostTest::SetUp();
        m_host = std::make_unique<harness::HostSession>();
        m_dlg = nortw::win::DialogPtr<AdvancedButtonDlg>(new AdvancedButtonDlg());
        m_host->HandOver(m_dlg.get(), {true, true, false});
        m_dlg->ShowUI(FALSE, FALSE, nullptr, TRUE);
        // Lets everything posted during opening run, so that it falls before the count taken
        // below.
        harness::PumpPending();
        ASSERT_TRUE(IsWindow(m_dlg->Hwnd()));
        // Opening may itself report changed settings; Changes leaves those out.
        m_nChangesAtStart = m_dlg->m_nSettingChanges;
    }
    void TearDown() override {
        // The dialog goes first, while the session it was given still exists. Messages left over
        // from both are then processed before the base class cleans up.
        m_dlg.reset();
        m_host.reset();
        harness::PumpPending();
        harness::HostTest::TearDown();
    }

    // Clicks Advanced; script runs inside the brightness and contrast dialog,
    // which must end it.
    void ClickAdvanced(const std::function<void(HWND)>& script) {
        // Has to be waiting before the click: the button opens a modal dialog, and the click does
        // not return until that has ended.
        harness::WhenWindowAppears when(harness::ClassAndText("#32770", L"Erweiterte Bildeinstellungen"),
                                        script);
        harness::ClickButton(GetDlgItem(m_dlg->Hwnd(), 2017));
        EXPECT_TRUE(when.Done()) << "the brightness and contrast dialog did not show";
        EXPECT_FALSE(IsWindow(when.Seen()));
    }
    int Changes() const { return m_dlg->m_nSettingChanges - m_nChangesAtStart; }

    std::unique_ptr<harness::HostSession> m_host;
    nortw::win::DialogPtr<AdvancedButtonDlg> m_dlg;
    int m_nChangesAtStart = 0;
};

TEST_F(AdvancedButtonTest, ChangedValuesReachTheDialogAndTheRecordAtScan) {
    HWND hLocal = m_dlg->Hwnd();
    ClickAdvanced([&](HWND h) {
        EXPECT_EQ(Pos(h, kBrightness), 5);
        EXPECT_EQ(Pos(h, kContrast), 0);
        // A modal dialog disables its owner; a click there could otherwise open a second one.
        EXPECT_FALSE(IsWindowEnabled(hLocal)) << "the scan dialog stays usable under the modal dialog";
        MoveTo(h, kBrightness, 7);
        MoveTo(h, kContrast, 2);
        Click(h, IDC_ADV_OK);
    });
    EXPECT_TRUE(IsWindowEnabled(hLocal));
    EXPECT_EQ(m_dlg->m_nBrightness, 7);
    EXPECT_EQ(m_dlg->m_nContrast, 2);
    // Two values changed, but one OK counts as one change.
    EXPECT_EQ(Changes(), 1);

    harness::ClickButton(GetDlgItem(hLocal, IDOK));
    // The fields above belong to the dialog. The values get into the host's record at the scan, so
    // they are read back after the scan button.
    m_host->ReadBack(m_dlg.get());
    EXPECT_EQ(m_host->Settings().nBrightness, 7);
    EXPECT_EQ(m_host->Settings().nContrast, 2);
}

TEST_F(AdvancedButtonTest, OnlyAChangeConfirmedWithOkCounts) {
    struct Case {
        const char* pszName;
        // x is the brightness position and y the contrast position. Several entries let a case
        // move away and come back, which shows that the end values are compared and not the
        // movements.
        std::vector<POINT> moves;  // brightness and contrast positions, in turn
        int nButton;
        int nBrightness, nContrast;  // the scan dialog's afterwards
        int nChanges;
    };
    const Case cases[] = {
        {"OK without a change", {}, IDC_ADV_OK, 5, 0, 0},
        {"OK after moving away and back", {{8, 1}, {5, 0}}, IDC_ADV_OK, 5, 0, 0},
        {"Cancel after a change", {{9, 4}}, IDC_ADV_CANCEL, 5, 0, 0},
        {"only the contrast changed", {{5, 3}}, IDC_ADV_OK, 5, 3, 1},
    };
    for (const Case& c : cases) {
        m_dlg->m_nBrightness = 5;
        m_dlg->m_nContrast = 0;
        // The count runs on over all cases, so each one is measured from its own start.
        const int nBefore = Changes();
        ClickAdvanced([&](HWND h) {
            for (const POINT& to : c.moves) {
                MoveTo(h, kBrightness, to.x);
                MoveTo(h, kContrast, to.y);
            }
            Click(h, c.nButton);
        });
        EXPECT_EQ(m_dlg->m_nBrightness, c.nBrightness) << c.pszName;
        EXPECT_EQ(m_dlg->m_nContrast, c.nContrast) << c.pszName;
        EXPECT_EQ(Changes() - nBefore, c.nChanges) << c.pszName;
    }
}

TEST_F(AdvancedButtonTest, OpensWithTheScanDialogsValues) {
    m_dlg->m_nBrightness = 3;
    m_dlg->m_nContrast = 4;
    ClickAdvanced([&](HWND h) {
        EXPECT_EQ(Pos(h, kBrightness), 3);
        EXPECT_EQ(Pos(h, kContrast), 4);
        Click(h, IDC_ADV_CANCEL);
    });
    // A cancelled brightness dialog keeps its rendering's index, here 2. Copying its levels back
    // without looking at the result would turn 3 into 2.
    EXPECT_EQ(m_dlg->m_nBrightness, 3);
    EXPECT_EQ(m_dlg->m_nContrast, 4);
}

// ---------------------------------------------------------------------------
// Pictures for the documentation, taken by tools/screenshot.sh while these
// run (they are skipped in ordinary runs):
//   NORTW_SHOT_MARKER=shot.marker NORTW_SHOT_TRIM=1 tools/screenshot.sh build/cross
//     docs/screenshots/advance-dialog-1.png -- wine_advance_dialog_test.exe
//     --gtest_also_run_disabled_tests --gtest_filter='*DISABLED_PictureAtTheStart'
// (one command line)
// and the same with DISABLED_PictureBrighterWithMoreContrast for
// docs/screenshots/advance-dialog-2.png.

// Tells the script the picture can be taken, then keeps the dialog painted
// until the script ends the program.
void MarkReadyAndWait() {
    // Time for the dialog to finish painting before the picture is announced.
    harness::Pump(300);
    char szMarker[MAX_PATH] = "";
    if (GetEnvironmentVariableA("NORTW_SHOT_MARKER_WIN", szMarker, MAX_PATH)) {
        // The existence of the file is the signal; nothing is written into it. Without the
        // environment variable no marker appears and the dialog is simply shown.
        HANDLE h = CreateFileA(szMarker, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    }
    // Pumping instead of sleeping keeps the window answering paint messages. Run's timer ticks on
    // during this minute, and its busy flag holds back further steps.
    harness::Pump(60000);
}

TEST_F(AdvanceDialogTest, DISABLED_PictureAtTheStart) {
    ConfigureLocal(dlg, 5, 0);
    // No step closes the dialog, because the script is expected to end the program. If it does
    // not, Run closes the dialog after the minute and the test fails.
    ModalRun::Run(dlg, {[&](HWND h) {
                      // A fixed place on the screen makes repeated pictures comparable; size and
                      // stacking order stay as they are.
                      SetWindowPos(h, nullptr, 40, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
                      MarkReadyAndWait();
                  }});
}

TEST_F(AdvanceDialogTest, DISABLED_PictureBrighterWithMoreContrast) {
    ConfigureLocal(dlg, 5, 0);
    ModalRun::Run(dlg, {[&](HWND h) {
                      SetWindowPos(h, nullptr, 40, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
                      // The keys repaint the sliders at once, so the sample already shows 8 and 4
                      // when the marker is written.
                      MoveTo(h, kBrightness, 8);
                      MoveTo(h, kContrast, 4);
                      MarkReadyAndWait();
                  }});
}

}  // namespace
