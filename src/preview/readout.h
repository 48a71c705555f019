// The preview pane's arithmetic that needs no window: page layout and the
// selection for a paper size, the scan area in scan pixels, the readout under
// the page, and the small decisions of painting and the mouse.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>

#include "common/geometry.h"

namespace nortw {

// The fixed page that the pane shows, in inches.
constexpr double kPreviewPageWidth = 8.5;
constexpr double kPreviewPageLength = 11.7;
// The pane's resolution before the first layout.
constexpr int32_t kPreviewDefaultDpi = 75;

// C-style truncation toward zero that cannot overflow: NaN gives 0, values
// beyond the range give its ends.
int32_t TruncToInt32(double v);

// ---- Layout ----

// Lengths fixed when the pane is made, from the screen's logical resolution.
struct PaneMetrics {
    int32_t nBarReserve;  // 30 at 96 dpi
    int32_t nTopMargin;   // 7
    int32_t nBarHeight;   // 16
    int32_t nLeftOffset;  // 12, until the first layout replaces it
    // How far the frame area reaches beyond the page, as far as a handle
    // does: 4 at 96 dpi; 0 stands for 4.
    int32_t nFrameMargin;
};
PaneMetrics MakePaneMetrics(int32_t nLogPixelsX, int32_t nLogPixelsY);

struct PageLayout {
    double dScale;  // page pixels (display resolution) per pane pixel
    int32_t nDpiH;
    int32_t nDpiV;
    Rect rcBar;    // the readout bar
    Rect rcPage;   // where the page is shown; the selection's bounds
    Rect rcFrame;  // the page area grown by 4 pixels, where the frame is drawn
};

// Lays the page out in a pane whose window is nWindowWidth x nWindowHeight
// and whose client area is nClientWidth wide. A pane too small for the page
// gives an empty page area instead of a negative or infinite scale.
PageLayout LayoutPage(int32_t nWindowWidth, int32_t nWindowHeight, int32_t nClientWidth, int32_t nLogPixelsX,
                      int32_t nLogPixelsY, const PaneMetrics& metrics);

// The selection for a paper of nLength x nWidth in unit nUnit (TWAIN unit
// codes 0 inches, 1 cm, 2 picas, 3 points, 4 twips, 5 pixels). A zero length
// or width stands for the page's (in inches). Not clipped to the page area.
Rect PaperSelection(const PageLayout& layout, uint16_t nUnit, double dLength, double dWidth);

// The selection in pixels at the scan resolution, the page's top-left corner
// the origin.
Rect ScanAreaFromSelection(const Rect& rcSelection, const PageLayout& layout, uint32_t nResolution);

// The keyboard's step along one axis in pane pixels: a tenth of the
// readout's unit (inches or centimetres), a whole unit with bLarge; at least
// one pixel.
int32_t KeyStepPixels(const PageLayout& layout, bool bInches, bool bLarge, bool bVertical);

// ---- Readout ----

// LOCALE_ICOUNTRY as a number; -1 when missing or not a decimal number.
int32_t ParseCountryCode(const char* pszCountry);
// Codes 1 and 2 (and an unreadable code) give inches, any other centimetres.
bool CountryUsesInches(int32_t nCountryCode);

// Size in megabytes of a w x h selection at the resolution and depth; w and
// h in the unit that dDivisor belongs to (kInchDivisor or kCentimetreDivisor).
constexpr double kInchDivisor = 8388608.0;  // 8 bits * 1024 * 1024
constexpr double kCentimetreDivisor = 8388608.0 * 2.54 * 2.54;
double EstimateMegabytes(double w, double h, uint32_t nResolution, uint16_t nBitsPerPixel, double dDivisor);

// Fixed notation with a decimal point whatever the C locale ("%.*f").
std::string FormatFixed(double v, int nDecimals);

// The string resources the bar shows, in UTF-8 (the bar draws them as UTF-16).
struct ReadoutTexts {
    const char* pszTitle;             // "Scanvorschau"
    const char* pszTitleUnavailable;  // "Scanvorschau ist nicht verfügbar"
    const char* pszInches;            // "Zoll"
    const char* pszCentimetres;       // "cm"
    const char* pszKilobytes;         // "KB"
    const char* pszMegabytes;         // "MB"
};

struct ReadoutInput {
    bool bUnavailable;
    Rect rcSelection;
    double dScale;
    int32_t nDpiH;
    int32_t nDpiV;
    int32_t nCountryCode;  // from ParseCountryCode
    uint32_t nResolution;  // 0 until the dialog sets it
    uint16_t nBitsPerPixel;
    const char* pszDecimal = nullptr;  // the user's decimal separator, UTF-8; null gives "."
};

struct Readout {
    std::string strTitle;
    std::string strReadout;  // empty while unavailable or with no selection
};

// "8.5 x 11.7 Zoll  546.30 KB": the selection's size and the estimate, with
// the user's decimal separator ("21,6 x 29,7 cm  546,30 KB").
Readout FormatReadout(const ReadoutInput& in, const ReadoutTexts& texts);

// ---- Painting and the mouse ----

// Where the bar's texts go. Available: the title left-aligned in rcTitle and
// the readout right-aligned in rcReadout; unavailable: the title alone.
struct BarTextLayout {
    Rect rcTitle;
    Rect rcReadout;
    Rect rcTitleAlone;
};
// nMargin: the texts' distance from the bar's edges (3 at 96 dpi).
BarTextLayout LayoutBarText(const Rect& rcBar, int32_t nMargin = 3);

// What a repaint does, told by the rectangle it covers.
enum class RepaintKind {
    kMarch,  // the frame area while the marching timer runs
    kFrame,  // the frame area while it is stopped: redraw the frame
    kBar,    // the readout bar only
    kFull,   // everything, from the buffers
};
RepaintKind ClassifyRepaint(const Rect& rcPaint, const Rect& rcFrame, const Rect& rcBar, bool bTimerRunning);

// A press counts when it lies on the page (edges inclusive) or on the frame.
bool AcceptsPress(const Rect& rcPage, Point pt, int32_t nHitKind);

// Bits per pixel for the position chosen in the colour list; other positions
// keep the current depth.
uint16_t BitsForColorPosition(int32_t nPosition, uint16_t nCurrent);

// The preview image's colour table and the depth it is shown with.
struct PreviewDepth {
    uint32_t nEntries;  // colour-table entries
    uint16_t nBits;     // 1, 8 or 24
};
PreviewDepth PreviewColorDepth(uint32_t nClrUsed, int32_t nBitsPerPixel);

// Rectangles of the notes shown while preview is unavailable, from the
// length of each note in characters: 17 pixels a line, 34 characters a line,
// 17 pixels between notes.
// nLine is a line's height (17 at 96 dpi); the margins grow with it.
void LayoutNotes(const size_t* pLengths, size_t nNotes, int32_t nClientRight, Rect* pOut, int32_t nLine = 17);

}  // namespace nortw
