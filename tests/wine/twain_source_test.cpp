// NorVela.ds through Wine's own source manager, as a TWAIN application
// drives it: listing, negotiation, acquisitions with and without the dialog,
// native and memory transfers, the feeder, sequence errors and repeated use.
#include <windows.h>

#include <gtest/gtest.h>

#include <string.h>

#include "dialog_driver.h"
#include "twain_session.h"

namespace {

// The tests read and change the dialog's lists by these numbers, so they have to equal the ids of
// the two controls in the source's dialog.
constexpr int kResolutionCombo = 2029;  // the local dialog's resolution list
constexpr int kPaperCombo = 2033;       // and its paper list

// How long one acquisition may take: with the dialog the driver plays the
// user and the wait is real; without it the source scans at once, and a
// hang is reported in seconds, not after a minute.
constexpr DWORD kDialogWaitMs = 60000;
constexpr DWORD kNoDialogWaitMs = 15000;

DWORD WaitFor(bool bShowUI) {
    return bShowUI ? kDialogWaitMs : kNoDialogWaitMs;
}

// Each test starts with the manager and the source open, remembered settings forgotten and nothing
// enabled, because the base class's SetUp does this first. A test then negotiates on client, runs
// Acquire and reads the images and the message list. The session stays open between acquisitions
// within one test, so a capability set earlier still holds for the next one.
class TwainSource : public twsession::ManagedSource {
protected:
    // Sets the mechanism itself, so a value the test negotiated for ICAP_XFERMECH is replaced by
    // the one bMemory asks for. A failure is recorded here with its text and also returned, so
    // that the caller's ASSERT_TRUE ends the test. The vector is not emptied here; a test that
    // reuses one clears it first.
    bool Acquire(bool bShowUI, bool bMemory, std::vector<twapp::Image>* pImages) {
        // The source transfers only by the mechanism negotiated.
        EXPECT_EQ(client.SetCap(ICAP_XFERMECH, TWTY_UINT16, bMemory ? TWSX_MEMORY : TWSX_NATIVE), TWRC_SUCCESS);
        twapp::AcquireOptions o;
        o.bShowUI = bShowUI;
        o.bMemory = bMemory;
        o.dwTimeoutMs = WaitFor(bShowUI);
        twapp::DialogDriver driver(&client, pImages);
        // The driver works only when the client's wait calls onIdle. Without the dialog the
        // callback stays empty and the driver does nothing. The callback holds a reference, so the
        // driver has to live until client.Acquire has returned.
        if (bShowUI) o.onIdle = [&driver] { driver.Step(); };
        std::string error;
        const bool ok = client.Acquire(o, pImages, &error);
        EXPECT_TRUE(ok) << error;
        return ok;
    }
};

// Only the manager is opened here: the list of sources has to be complete without opening one.
TEST(TwainManager, ListsOurSourceBesideWinesOwn) {
    twapp::TwainClient client;
    std::string error;
    ASSERT_TRUE(client.OpenManager(&error)) << error;
    bool ours = false, wine = false;
    for (const TW_IDENTITY& id : client.Sources()) {
        if (strcmp(id.ProductName, norvela::kProductName) == 0) {
            ours = true;
            EXPECT_STREQ(id.Manufacturer, "Norvane");
            EXPECT_STREQ(id.ProductFamily, "Vela Series");
            EXPECT_EQ(id.ProtocolMajor, 2);
            // SupportedGroups is a set of flags, so the one bit is tested and other groups may be
            // present.
            EXPECT_NE(id.SupportedGroups & DG_IMAGE, 0u);
        } else if (strcmp(id.Manufacturer, "The Wine Team") == 0) {
            wine = true;
        }
    }
    EXPECT_TRUE(ours);
    EXPECT_TRUE(wine);
}

// The frame runs from 1 to 3 inches across and from 1 to 4 down. At 100 dpi that is 2 * 100 = 200
// by 3 * 100 = 300 pixels. Only the horizontal resolution is set, so the expected height also
// requires the vertical one to be 100.
TEST_F(TwainSource, WithoutTheDialogImagesHaveTheNegotiatedGeometry) {
    ASSERT_EQ(client.SetCap(ICAP_PIXELTYPE, TWTY_UINT16, TWPT_GRAY), TWRC_SUCCESS);
    ASSERT_EQ(client.SetCap(ICAP_XRESOLUTION, TWTY_FIX32, 100), TWRC_SUCCESS);
    ASSERT_EQ(client.SetFrameCap(1, 1, 3, 4), TWRC_SUCCESS);
    std::vector<twapp::Image> images;
    ASSERT_TRUE(Acquire(false, false, &images));
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].nWidth, 200);
    EXPECT_EQ(images[0].nHeight, 300);
    EXPECT_EQ(images[0].nDepth, 8);
    EXPECT_EQ(images[0].dXResolution, 100);
    BITMAPINFOHEADER bi;
    // The DIB starts with its header. It is copied out because a byte buffer promises no alignment
    // for the structure, and its fields are compared apart from those the client reports in Image.
    memcpy(&bi, images[0].dib.data(), sizeof bi);
    EXPECT_EQ(bi.biWidth, 200);
    EXPECT_EQ(bi.biHeight, 300);
    EXPECT_EQ(bi.biBitCount, 8);
    // The source asked to be closed once the images were in.
    ASSERT_FALSE(client.Messages().empty());
    EXPECT_EQ(client.Messages().front(), MSG_XFERREADY);
    EXPECT_EQ(client.Messages().back(), MSG_CLOSEDSREQ);
}

// One session carries six acquisitions, two for each pixel type, so every pass also needs the
// source to accept negotiation again after the one before.
TEST_F(TwainSource, MemoryAndNativeTransfersGiveTheSamePixels) {
    for (TW_UINT16 pixel : {TWPT_BW, TWPT_GRAY, TWPT_RGB}) {
        ASSERT_EQ(client.SetCap(ICAP_PIXELTYPE, TWTY_UINT16, pixel), TWRC_SUCCESS);
        ASSERT_EQ(client.SetCap(ICAP_XRESOLUTION, TWTY_FIX32, 75), TWRC_SUCCESS);
        std::vector<twapp::Image> native, memory;
        ASSERT_EQ(client.SetCap(ICAP_XFERMECH, TWTY_UINT16, TWSX_NATIVE), TWRC_SUCCESS);
        ASSERT_TRUE(Acquire(false, false, &native));
        ASSERT_EQ(client.SetCap(ICAP_XFERMECH, TWTY_UINT16, TWSX_MEMORY), TWRC_SUCCESS);
        ASSERT_TRUE(Acquire(false, true, &memory));
        ASSERT_EQ(native.size(), 1u);
        ASSERT_EQ(memory.size(), 1u);
        EXPECT_EQ(memory[0].nDepth, native[0].nDepth);
        // The comparison takes in the whole buffer, the header included, so a difference in size
        // or resolution fields fails as well as one in the pixels.
        EXPECT_TRUE(memory[0].dib == native[0].dib) << "pixel type " << pixel;
    }
}

TEST_F(TwainSource, ThreeFeederSheetsBothSidesGiveSixImages) {
    // The feeder is switched on before duplex, which concerns the sheets it feeds. Three sheets
    // with two sides each make the six images.
    ASSERT_EQ(client.SetCap(CAP_FEEDERENABLED, TWTY_BOOL, 1), TWRC_SUCCESS);
    ASSERT_EQ(client.SetCap(CAP_DUPLEXENABLED, TWTY_BOOL, 1), TWRC_SUCCESS);
    ASSERT_EQ(client.SetCap(ICAP_XRESOLUTION, TWTY_FIX32, 75), TWRC_SUCCESS);
    std::vector<twapp::Image> images;
    ASSERT_TRUE(Acquire(false, false, &images));
    EXPECT_EQ(images.size(), 6u);
    // One side only: three.
    ASSERT_EQ(client.SetCap(CAP_DUPLEXENABLED, TWTY_BOOL, 0), TWRC_SUCCESS);
    images.clear();
    ASSERT_TRUE(Acquire(false, true, &images));
    EXPECT_EQ(images.size(), 3u);
    // The transfer count stops the feeder early.
    ASSERT_EQ(client.SetCap(CAP_XFERCOUNT, TWTY_INT16, 2), TWRC_SUCCESS);
    images.clear();
    ASSERT_TRUE(Acquire(false, false, &images));
    EXPECT_EQ(images.size(), 2u);
}

TEST_F(TwainSource, TripletsInTheWrongStateAreSequenceErrorsAndTheSourceStaysUsable) {
    TW_HANDLE h = nullptr;
    // The source is open but not enabled, and each of the next three requests needs a later state.
    // The condition is read straight after each failure, because it describes the last call and
    // reading it resets it to TWCC_SUCCESS.
    EXPECT_EQ(client.Call(DG_IMAGE, DAT_IMAGENATIVEXFER, MSG_GET, &h), TWRC_FAILURE);
    EXPECT_EQ(client.Condition(), TWCC_SEQERROR);
    EXPECT_EQ(client.Condition(), TWCC_SUCCESS) << "the status is read once";
    TW_USERINTERFACE ui{0, 0, client.Window()};
    EXPECT_EQ(client.Call(DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS, &ui), TWRC_FAILURE);
    EXPECT_EQ(client.Condition(), TWCC_SEQERROR);
    TW_IMAGEINFO info{};
    EXPECT_EQ(client.Call(DG_IMAGE, DAT_IMAGEINFO, MSG_GET, &info), TWRC_FAILURE);
    EXPECT_EQ(client.Condition(), TWCC_SEQERROR);

    // Enabled, negotiation is over: a set is refused, a get still answered.
    ASSERT_EQ(client.Call(DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, &ui), TWRC_SUCCESS);
    EXPECT_EQ(client.SetCap(ICAP_XRESOLUTION, TWTY_FIX32, 300), TWRC_FAILURE);
    EXPECT_EQ(client.Condition(), TWCC_SEQERROR);
    double dpi = 0;
    EXPECT_TRUE(client.Current(ICAP_XRESOLUTION, &dpi));
    EXPECT_EQ(client.Call(DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, &ui), TWRC_FAILURE);
    EXPECT_EQ(client.Condition(), TWCC_SEQERROR);
    // Disabling without having taken an image has to lead back to negotiation; the set and the
    // full acquisition below depend on it.
    ASSERT_EQ(client.Call(DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS, &ui), TWRC_SUCCESS);

    ASSERT_EQ(client.SetCap(ICAP_XRESOLUTION, TWTY_FIX32, 75), TWRC_SUCCESS);
    std::vector<twapp::Image> images;
    ASSERT_TRUE(Acquire(false, false, &images));
    EXPECT_EQ(images.size(), 1u);
}

TEST_F(TwainSource, NegotiationThroughTheManagerUsesTheContainers) {
    TW_UINT16 con = 0;
    std::vector<uint8_t> bytes;
    // The container shows the kind of values offered: separate resolutions come as an enumeration,
    // brightness as a range with steps, and the list of capabilities as an array.
    ASSERT_EQ(client.GetCap(ICAP_XRESOLUTION, MSG_GET, &con, &bytes), TWRC_SUCCESS);
    EXPECT_EQ(con, TWON_ENUMERATION);
    ASSERT_EQ(client.GetCap(ICAP_BRIGHTNESS, MSG_GET, &con, &bytes), TWRC_SUCCESS);
    EXPECT_EQ(con, TWON_RANGE);
    ASSERT_EQ(client.GetCap(CAP_SUPPORTEDCAPS, MSG_GET, &con, &bytes), TWRC_SUCCESS);
    EXPECT_EQ(con, TWON_ARRAY);
    // 250 is accepted with an adjustment, which TWRC_CHECKSTATUS reports, while 5000 is refused
    // outright as a bad value. The caller has to tell these two apart from plain success.
    EXPECT_EQ(client.SetCap(ICAP_XRESOLUTION, TWTY_FIX32, 250), TWRC_CHECKSTATUS);
    EXPECT_EQ(client.SetCap(ICAP_XRESOLUTION, TWTY_FIX32, 5000), TWRC_FAILURE);
    EXPECT_EQ(client.Condition(), TWCC_BADVALUE);
    // The last argument sends the value in an enumeration instead of SetCap's default container;
    // the source has to take the current value from it.
    EXPECT_EQ(client.SetCap(ICAP_PIXELTYPE, TWTY_UINT16, TWPT_GRAY, TWON_ENUMERATION), TWRC_SUCCESS);
    double v = 0;
    ASSERT_TRUE(client.Current(ICAP_PIXELTYPE, &v));
    EXPECT_EQ(v, TWPT_GRAY);
    // The bit depth was never set: it follows from the pixel type, 8 bits for gray.
    ASSERT_TRUE(client.Current(ICAP_BITDEPTH, &v));
    EXPECT_EQ(v, 8);
}

TEST_F(TwainSource, WithTheDialogScanPressedInsideGivesTheChosenImageAndClosingAsksToClose) {
    ASSERT_EQ(client.SetCap(ICAP_PIXELTYPE, TWTY_UINT16, TWPT_GRAY), TWRC_SUCCESS);
    ASSERT_EQ(client.SetCap(ICAP_XRESOLUTION, TWTY_FIX32, 100), TWRC_SUCCESS);
    std::vector<twapp::Image> images;
    ASSERT_TRUE(Acquire(true, false, &images));
    ASSERT_EQ(images.size(), 1u);
    // The dialog opened with what was negotiated and scanned with it.
    EXPECT_EQ(images[0].nDepth, 8);
    EXPECT_EQ(images[0].dXResolution, 100);
    double v = 0;
    ASSERT_TRUE(client.Current(ICAP_XRESOLUTION, &v));
    EXPECT_EQ(v, 100);
    // The area the dialog scanned is the layout the application reads now.
    TW_IMAGELAYOUT layout{};
    ASSERT_EQ(client.Call(DG_IMAGE, DAT_IMAGELAYOUT, MSG_GET, &layout), TWRC_SUCCESS);
    // The layout is in inches, so the width times 100 dpi gives pixels: 8.27 inches would be 827.
    // Half a pixel of tolerance covers the rounding to whole pixels and to the fixed-point
    // fraction.
    EXPECT_NEAR((FromFix32(layout.Frame.Right) - FromFix32(layout.Frame.Left)) * 100, images[0].nWidth, 0.5);
    EXPECT_NEAR((FromFix32(layout.Frame.Bottom) - FromFix32(layout.Frame.Top)) * 100, images[0].nHeight, 0.5);
    ASSERT_GE(client.Messages().size(), 2u);
    EXPECT_EQ(client.Messages().back(), MSG_CLOSEDSREQ);
    EXPECT_EQ(twapp::FindSourceDialog(), nullptr) << "MSG_DISABLEDS took the dialog away";
}

TEST_F(TwainSource, SettingsOnlyDialogHandsTheUsersChoiceBackToTheApplication) {
    ASSERT_EQ(client.SetCap(ICAP_PIXELTYPE, TWTY_UINT16, TWPT_GRAY), TWRC_SUCCESS);
    ASSERT_EQ(client.SetCap(ICAP_XRESOLUTION, TWTY_FIX32, 100), TWRC_SUCCESS);
    std::vector<twapp::Image> images;
    twapp::DialogDriver driver(&client, &images);
    // Both flags start false, so the checks after the acquisition also fail if the callback never
    // ran.
    bool opened100 = false, chose = false;
    // Runs inside client.Acquire, when the driver has found the dialog. The text has to be read
    // before the entry is chosen, or it would already say 200.
    driver.SetBeforeScan([&](HWND dlg) {
        // The dialog opened with the negotiated resolution; the user picks 200.
        wchar_t text[16] = L"";
        GetDlgItemTextW(dlg, kResolutionCombo, text, 16);
        opened100 = wcscmp(text, L"100") == 0;
        chose = twapp::ChooseEntry(dlg, kResolutionCombo, L"200");
    });
    // The options are filled in by hand because the fixture's Acquire offers neither the
    // settings-only mode nor a callback before the scan.
    twapp::AcquireOptions o;
    o.bShowUI = o.bUiOnly = true;
    o.onIdle = [&driver] { driver.Step(); };
    std::string error;
    ASSERT_TRUE(client.Acquire(o, &images, &error)) << error;
    EXPECT_TRUE(opened100);
    EXPECT_TRUE(chose);
    EXPECT_TRUE(images.empty()) << "settings only: nothing is scanned";
    ASSERT_FALSE(client.Messages().empty());
    // A settings-only dialog ends with MSG_CLOSEDSOK, where an acquisition ends with
    // MSG_CLOSEDSREQ; this is how the application learns that the settings were confirmed.
    EXPECT_EQ(client.Messages().back(), MSG_CLOSEDSOK);
    double v = 0;
    ASSERT_TRUE(client.Current(ICAP_XRESOLUTION, &v));
    EXPECT_EQ(v, 200);
    ASSERT_TRUE(client.Current(ICAP_PIXELTYPE, &v));
    EXPECT_EQ(v, TWPT_GRAY);
    // The next acquisition scans with them.
    ASSERT_TRUE(Acquire(false, false, &images));
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].dXResolution, 200);
    EXPECT_EQ(images[0].nDepth, 8);
}

// Three kinds of session follow one another: the dialog stores a choice, sessions without the
// dialog use it, and the dialog shows it again.
TEST_F(TwainSource, TheDialogsLastChoiceComesBackWhereTheApplicationSetsNothing) {
    // Closes and opens the source only; the manager stays open. SetUp's forgetting is not
    // repeated, so what the dialog stored is still there for the next session. A failed
    // ASSERT_TRUE in here leaves just the lambda.
    auto reopen = [this] {
        client.CloseSource();
        std::string error;
        ASSERT_TRUE(client.OpenSource(norvela::kProductName, &error)) << error;
    };
    // Shows the settings-only dialog and runs fn on it before the driver confirms. The images and
    // the driver live for this one call.
    auto dialog = [this](const std::function<void(HWND)>& fn) {
        std::vector<twapp::Image> images;
        twapp::DialogDriver driver(&client, &images);
        driver.SetBeforeScan(fn);
        twapp::AcquireOptions o;
        o.bShowUI = o.bUiOnly = true;
        o.onIdle = [&driver] { driver.Step(); };
        std::string error;
        EXPECT_TRUE(client.Acquire(o, &images, &error)) << error;
    };
    // A new user's first session: 200 dpi and A4 chosen in the dialog.
    ASSERT_EQ(client.SetCap(ICAP_PIXELTYPE, TWTY_UINT16, TWPT_GRAY), TWRC_SUCCESS);
    dialog([](HWND dlg) {
        EXPECT_TRUE(twapp::ChooseEntry(dlg, kResolutionCombo, L"200"));
        EXPECT_TRUE(twapp::ChooseEntry(dlg, kPaperCombo, L"A4"));
    });
    // The next session scans with them without being asked.
    reopen();
    std::vector<twapp::Image> images;
    ASSERT_TRUE(Acquire(false, false, &images));
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].dXResolution, 200);
    EXPECT_EQ(images[0].nDepth, 8);
    // 8.27 inches * 200 dpi = 1654 pixels.
    EXPECT_EQ(images[0].nWidth, 1654) << "A4 is 8.27 inches wide";
    // What the application sets wins; the rest stays remembered.
    reopen();
    ASSERT_EQ(client.SetCap(ICAP_XRESOLUTION, TWTY_FIX32, 100), TWRC_SUCCESS);
    images.clear();
    ASSERT_TRUE(Acquire(false, false, &images));
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].dXResolution, 100);
    // The paper is remembered as a size and not as a pixel count: at 100 dpi the same A4 width
    // gives 827.
    EXPECT_EQ(images[0].nWidth, 827);
    // The dialog opens with them too.
    reopen();
    std::wstring dpi, paper;
    dialog([&](HWND dlg) {
        wchar_t text[32] = L"";
        GetDlgItemTextW(dlg, kResolutionCombo, text, 32);
        dpi = text;
        GetDlgItemTextW(dlg, kPaperCombo, text, 32);
        paper = text;
    });
    // The 100 dpi the application set belonged to its own session and did not replace the user's
    // choice of 200.
    EXPECT_EQ(dpi, L"200");
    EXPECT_EQ(paper, L"A4");
}

// The second pass, without the modal request, shows that the window is disabled because of that
// request and not because a dialog is open.
TEST_F(TwainSource, AModalRequestKeepsTheApplicationsWindowDisabledWhileTheDialogShows) {
    for (TW_BOOL modal : {1, 0}) {
        ASSERT_TRUE(IsWindowEnabled(client.Window()));
        TW_USERINTERFACE ui{1, modal, client.Window()};
        ASSERT_EQ(client.Call(DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, &ui), TWRC_SUCCESS);
        // No message loop is run here in between, so the dialog has to exist when MSG_ENABLEDS
        // returns.
        ASSERT_NE(twapp::FindSourceDialog(), nullptr);
        // IsWindowEnabled returns a BOOL, where any non-zero value means yes, so it is made a bool
        // before the comparison.
        EXPECT_EQ(IsWindowEnabled(client.Window()) != 0, modal == 0) << "modal " << modal;
        ASSERT_EQ(client.Call(DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS, &ui), TWRC_SUCCESS);
        EXPECT_TRUE(IsWindowEnabled(client.Window())) << "modal " << modal;
    }
}

// The same frame as in the test without the dialog must give the same 200 by 300 pixels: the
// dialog has to start from the negotiated area and not from a paper size of its own.
TEST_F(TwainSource, TheNegotiatedFrameIsWhatTheDialogScans) {
    ASSERT_EQ(client.SetCap(ICAP_PIXELTYPE, TWTY_UINT16, TWPT_GRAY), TWRC_SUCCESS);
    ASSERT_EQ(client.SetCap(ICAP_XRESOLUTION, TWTY_FIX32, 100), TWRC_SUCCESS);
    ASSERT_EQ(client.SetFrameCap(1, 1, 3, 4), TWRC_SUCCESS);
    std::vector<twapp::Image> images;
    ASSERT_TRUE(Acquire(true, false, &images));
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].nWidth, 200);
    EXPECT_EQ(images[0].nHeight, 300);
}

TEST_F(TwainSource, WithoutTheDialogIndicatorsShowProgressWhileImagesAreTransferred) {
    ASSERT_EQ(client.SetCap(ICAP_XRESOLUTION, TWTY_FIX32, 75), TWRC_SUCCESS);
    ASSERT_EQ(client.SetCap(CAP_FEEDERENABLED, TWTY_BOOL, 1), TWRC_SUCCESS);
    // The window is looked up by its class name and also has to be visible; one that exists but is
    // hidden counts as no progress shown.
    auto progress = [] {
        HWND h = FindWindowW(L"NorVelaProgress", nullptr);
        return h && IsWindowVisible(h);
    };
    for (TW_BOOL indicators : {1, 0}) {
        ASSERT_EQ(client.SetCap(CAP_INDICATORS, TWTY_BOOL, indicators), TWRC_SUCCESS);
        TW_USERINTERFACE ui;
        // This returns only after MSG_XFERREADY has come in. A transfer requested before it would
        // be out of sequence.
        ASSERT_TRUE(EnableWithoutDialog(&ui));
        TW_PENDINGXFERS pending{};
        int images = 0;
        do {
            // Checked before each transfer, so the window already has to be up when the first
            // image is ready and has to stay until the last one is fetched.
            EXPECT_EQ(progress(), indicators == 1) << "image " << images + 1;
            TW_HANDLE dib = nullptr;
            ASSERT_EQ(client.Call(DG_IMAGE, DAT_IMAGENATIVEXFER, MSG_GET, &dib), TWRC_XFERDONE);
            // After a native transfer the memory belongs to the application, which has to free it.
            GlobalFree(dib);
            // MSG_ENDXFER finishes this image and writes into pending how many remain; zero ends
            // the loop. The limit of ten stops the test from running on if the count never reaches
            // zero.
            ASSERT_EQ(client.Call(DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, &pending), TWRC_SUCCESS);
            ++images;
        } while (pending.Count > 0 && images < 10);
        EXPECT_EQ(images, 3);
        // The window has to go when no transfer is left, before MSG_DISABLEDS is sent.
        EXPECT_FALSE(progress()) << "gone with the last image";
        ASSERT_EQ(client.Call(DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS, &ui), TWRC_SUCCESS);
    }
}

// Each pass uses a new client, so the two ways to register, DAT_CALLBACK and DAT_CALLBACK2, are
// tested apart from each other.
TEST(TwainCallback, ATwain2ApplicationHearsFromTheSourceThroughItsCallback) {
    for (bool second : {false, true}) {
        twapp::TwainClient client;
        ASSERT_TRUE(twsession::OpenOurSource(&client));
        // Registered once the source is open and before it is enabled, so that the first message
        // already takes this way.
        ASSERT_EQ(client.RegisterCallback(second), TWRC_SUCCESS);
        client.SetCap(ICAP_XRESOLUTION, TWTY_FIX32, 75);
        std::vector<twapp::Image> images;
        twapp::AcquireOptions o;
        o.dwTimeoutMs = WaitFor(false);
        std::string error;
        ASSERT_TRUE(client.Acquire(o, &images, &error)) << error;
        EXPECT_EQ(images.size(), 1u);
        // Each message once, through the callback alone.
        EXPECT_EQ(client.CallbackCalls(), 2) << (second ? "DAT_CALLBACK2" : "DAT_CALLBACK");
        // The parentheses around the vector are needed: the macro would otherwise split its
        // arguments at the comma inside the braces.
        EXPECT_EQ(client.Messages(), (std::vector<TW_UINT16>{MSG_XFERREADY, MSG_CLOSEDSREQ}));
    }
}

TEST(TwainRepeated, TenAcquisitionsLeaveNothingBehind) {
    auto counts = [] {
        DWORD handles = 0;
        GetProcessHandleCount(GetCurrentProcess(), &handles);
        // The checks at the end use these positions: 0 for GDI objects, 1 for user objects, 2 for
        // kernel handles.
        return std::vector<DWORD>{GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS),
                                  GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS), handles};
    };
    // The client is local, so the source and the manager are closed before the next count is
    // taken; what is still held then has outlived a whole session.
    auto once = [](bool bShowUI, bool bMemory) {
        twapp::TwainClient client;
        ASSERT_TRUE(twsession::OpenOurSource(&client));
        client.SetCap(ICAP_XRESOLUTION, TWTY_FIX32, 75);
        if (bMemory) client.SetCap(ICAP_XFERMECH, TWTY_UINT16, TWSX_MEMORY);
        std::vector<twapp::Image> images;
        twapp::AcquireOptions o;
        o.bShowUI = bShowUI;
        o.bMemory = bMemory;
        o.dwTimeoutMs = WaitFor(bShowUI);
        twapp::DialogDriver driver(&client, &images);
        if (bShowUI) o.onIdle = [&driver] { driver.Step(); };
        std::string error;
        ASSERT_TRUE(client.Acquire(o, &images, &error)) << error;
        EXPECT_EQ(images.size(), 1u);
    };
    once(false, false);  // the first loads what stays loaded (fonts, classes)
    // The dialog path is run once as well, so that whatever it loads for good is already part of
    // the first count.
    once(true, false);
    const std::vector<DWORD> before = counts();
    // The dialog is shown for i = 0 and 5, and memory transfer is used for odd i. Run 0 is
    // therefore dialog with native, run 5 dialog with memory, and the others alternate the two
    // transfers without the dialog.
    for (int i = 0; i < 10; ++i) once(i % 5 == 0, i % 2 == 1);
    const std::vector<DWORD> after = counts();
    EXPECT_EQ(after[0], before[0]) << "GDI objects";
    EXPECT_EQ(after[1], before[1]) << "user objects";
    // Kernel handles may differ by two, as the system can open some of its own; one kept by every
    // run would add ten.
    EXPECT_LE(after[2], before[2] + 2) << "kernel handles";
}

}  // namespace
