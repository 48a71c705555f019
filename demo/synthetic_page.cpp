/*
 * Renders a fixed test page with GDI, laid out in inches and rounded to pixels as each shape is
 * drawn, so the dpi changes the detail and not the layout. PaintPage shifts the viewport, then
 * paints through a Painter from back to front: bed, sheet, content. DeliverPreviewPage runs the
 * same drawing into a memory bitmap and passes its pixels to the interface.
 */
#include "synthetic_page.h"

#include <math.h>

namespace demo {
namespace {

class Painter {
public:
    Painter(HDC dc, double dpi) : m_dc(dc), m_dpi(dpi) {}

    int Px(double inches) const { return static_cast<int>(lround(inches * m_dpi)); }

    void Box(double x, double y, double w, double h, COLORREF c) const {
        // Both edges are rounded from their own positions, so boxes that touch on the page touch
        // in pixels. A grey ramp step is 31.875 pixels at 75 dpi; rounding widths to 32 would
        // stretch sixteen steps from 510 to 512.
        RECT r{Px(x), Py(y), Px(x + w), Py(y + h)};
        HBRUSH b = CreateSolidBrush(c);
        FillRect(m_dc, &r, b);
        DeleteObject(b);
    }

    void Text(double x, double y, double points, int weight, COLORREF c, const char* text,
              bool italic = false) const {
        // A negative height sets the character height without internal leading, as point sizes do:
        // 10.5 points at 75 dpi is 10.94, so -11.
        HFONT f = CreateFontA(-static_cast<int>(lround(points * m_dpi / 72.0)), 0, 0, 0, weight, italic,
                              FALSE, FALSE, ANSI_CHARSET, OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS,
                              ANTIALIASED_QUALITY, VARIABLE_PITCH | FF_ROMAN, "Liberation Serif");
        HGDIOBJ old = SelectObject(m_dc, f);
        SetTextColor(m_dc, c);
        SetBkMode(m_dc, TRANSPARENT);
        // The page's texts are UTF-8 in this source; draw them as UTF-16.
        wchar_t wide[256];
        // Length -1 makes the count include the terminating null, hence n - 1 below. Empty text
        // gives 1 and a failed conversion, such as one needing more than 256 units, gives 0; both
        // draw nothing.
        const int n = MultiByteToWideChar(CP_UTF8, 0, text, -1, wide, 256);
        if (n > 1) TextOutW(m_dc, Px(x), Py(y), wide, n - 1);
        SelectObject(m_dc, old);
        DeleteObject(f);
    }

    // A photo-like area: sky gradient, sun, hills, a lake with reflections.
    void Photo(double x, double y, double w, double h) const {
        const int left = Px(x), top = Py(y), right = Px(x + w), bottom = Py(y + h);
        const int height = bottom - top;
        // Returning here also skips the sun and hills when the height rounds to nothing.
        if (height <= 0) return;
        for (int row = top; row < bottom; ++row) {
            // t runs from 0 to just under 1 down the area, and s restarts at 0 in each band. With
            // 195 rows, row 39 has t = 0.2 and s = 0.364, giving the sky colour (94, 133, 195).
            const double t = static_cast<double>(row - top) / height;
            COLORREF c;
            if (t < 0.55) {
                const double s = t / 0.55;
                c = RGB(40 + static_cast<int>(150 * s), 90 + static_cast<int>(120 * s), 170 + static_cast<int>(70 * s));
            } else if (t < 0.8) {
                const double s = (t - 0.55) / 0.25;
                c = RGB(40 + static_cast<int>(50 * s), 110 - static_cast<int>(40 * s), 40 + static_cast<int>(20 * s));
            } else {
                const double s = (t - 0.8) / 0.2;
                c = RGB(20 + static_cast<int>(30 * s), 60 + static_cast<int>(30 * s), 110 + static_cast<int>(40 * s));
            }
            RECT r{left, row, right, row + 1};
            HBRUSH b = CreateSolidBrush(c);
            FillRect(m_dc, &r, b);
            DeleteObject(b);
        }
        // Order matters from here on: later shapes cover earlier ones, so the second hill lies
        // over the first and the last ellipse over the top of the box.
        Ellipse(x + w * 0.68, y + h * 0.12, h * 0.18, RGB(255, 226, 120));
        Hill(x, y, w, h, 0.50, 0.08, RGB(70, 100, 60));
        Hill(x, y, w, h, 0.58, 0.05, RGB(35, 75, 35));
        Box(x + w * 0.12, y + h * 0.64, w * 0.06, h * 0.12, RGB(90, 60, 40));
        Ellipse(x + w * 0.08, y + h * 0.50, h * 0.16, RGB(20, 70, 25));
    }

    // Despite their names, cx and cy are the top left corner of the bounding square, not its
    // centre.
    void Ellipse(double cx, double cy, double d, COLORREF c) const {
        HBRUSH b = CreateSolidBrush(c);
        HGDIOBJ oldB = SelectObject(m_dc, b);
        HGDIOBJ oldP = SelectObject(m_dc, GetStockObject(NULL_PEN));
        ::Ellipse(m_dc, Px(cx), Py(cy), Px(cx + d), Py(cy + d));
        SelectObject(m_dc, oldP);
        SelectObject(m_dc, oldB);
        DeleteObject(b);
    }

    // level and amp are fractions of h measured from the top: 0.50 and 0.08 keep the crest between
    // 0.42 and 0.58. level also shifts the wave's phase, so the two hills do not run parallel.
    void Hill(double x, double y, double w, double h, double level, double amp, COLORREF c) const {
        // Room for 64 crest points and the two base corners; a finer crest needs a larger array.
        POINT pts[66];
        int n = 0;
        for (int i = 0; i <= 63; ++i) {
            const double fx = i / 63.0;
            const double fy = level - amp * sin(fx * 6.28318 * 1.5 + level * 10);
            pts[n++] = {Px(x + w * fx), Py(y + h * fy)};
        }
        // The base sits at 0.8 of the height, where Photo's lowest colour band begins, so hills
        // end at the waterline.
        pts[n++] = {Px(x + w), Py(y + h * 0.8)};
        pts[n++] = {Px(x), Py(y + h * 0.8)};
        HBRUSH b = CreateSolidBrush(c);
        HGDIOBJ oldB = SelectObject(m_dc, b);
        HGDIOBJ oldP = SelectObject(m_dc, GetStockObject(NULL_PEN));
        Polygon(m_dc, pts, n);
        SelectObject(m_dc, oldP);
        SelectObject(m_dc, oldB);
        DeleteObject(b);
    }

private:
    int Py(double inches) const { return Px(inches); }
    HDC m_dc;
    double m_dpi;
};

const char* const kBody[] = {
    "Die Vela-Serie verbindet schnelle Einzugsscanner mit Flachbettgeräten für",
    "Dokumente, Fotos und Formulare. Diese Seite dient als Vorlage für Vorschau",
    "und Scan: Überschriften, Fließtext, ein Foto und Farbfelder zeigen, wie sich",
    "Auflösung, Farbtiefe, Helligkeit und Kontrast auf das Ergebnis auswirken.",
    "",
    "Wählen Sie im Vorschaufenster einen Bereich aus, um nur diesen Teil der",
    "Seite zu scannen. Die Anzeige unter der Vorschau nennt die Größe des",
    "Bereichs und die voraussichtliche Größe des Bildes.",
};

const char* const kColumn[] = {
    "Scanbereich und Auflösung",
    "bestimmen die Bildgröße:",
    "ein Blatt A4 bei 300 dpi",
    "in Farbe ergibt rund",
    "25 MB Bilddaten, in",
    "Graustufen ein Drittel,",
    "in Schwarzweiß ein",
    "Vierundzwanzigstel.",
};

}  // namespace

void PaintPage(HDC dc, double dpi, int nOriginX, int nOriginY, int nWidth, int nHeight) {
    POINT oldOrg;
    // The offset is negative because the page moves opposite to the window on it: origin (100, 50)
    // brings page pixel (100, 50) to (0, 0).
    SetViewportOrgEx(dc, -nOriginX, -nOriginY, &oldOrg);
    Painter p(dc, dpi);
    // The bed's lid shows a little grey to the right and below the sheet.
    p.Box(0, 0, kBedWidthInches, kBedHeightInches, RGB(214, 214, 210));
    // The 0.05 inch taken off keeps the lower strip visible at 75 dpi: 11.69 inches would round to
    // 877, the full preview height, while 11.64 gives 873 and leaves four rows.
    p.Box(0, 0, 8.27, 11.69 - 0.05, RGB(252, 252, 248));

    p.Box(0.7, 0.6, 6.9, 0.08, RGB(20, 60, 130));
    p.Text(0.7, 0.75, 26, FW_BOLD, RGB(20, 40, 100), "Norvane Vela Series");
    p.Text(0.7, 1.25, 14, FW_NORMAL, RGB(90, 90, 90), "Testseite für Vorschau und Scan", true);

    p.Text(0.7, 1.9, 15, FW_BOLD, RGB(30, 30, 30), "1  Überblick");
    double y = 2.25;
    for (const char* line : kBody) {
        p.Text(0.7, y, 10.5, FW_NORMAL, RGB(25, 25, 25), line);
        y += 0.21;
    }

    p.Text(0.7, 4.2, 15, FW_BOLD, RGB(30, 30, 30), "2  Bild und Text");
    p.Photo(0.7, 4.6, 3.6, 2.6);
    y = 4.6;
    for (const char* line : kColumn) {
        p.Text(4.55, y, 10.5, FW_NORMAL, RGB(25, 25, 25), line);
        y += 0.21;
    }
    p.Text(0.7, 7.3, 9, FW_NORMAL, RGB(80, 80, 80), "Abb. 1: Seeufer am Abend", true);

    p.Text(0.7, 7.8, 15, FW_BOLD, RGB(30, 30, 30), "3  Farbfelder");
    const COLORREF patches[] = {RGB(0, 255, 255), RGB(255, 0, 255), RGB(255, 255, 0), RGB(0, 0, 0),
                                RGB(230, 30, 30), RGB(30, 160, 40), RGB(30, 60, 200), RGB(255, 255, 255)};
    for (int i = 0; i < 8; ++i) p.Box(0.7 + i * 0.85, 8.2, 0.75, 0.55, patches[i]);
    for (int i = 0; i < 16; ++i) {
        // Sixteen steps of 17 span the range exactly, as 15 * 17 = 255.
        const int v = i * 17;
        p.Box(0.7 + i * 0.425, 8.9, 0.425, 0.4, RGB(v, v, v));
    }

    p.Text(0.7, 9.6, 15, FW_BOLD, RGB(30, 30, 30), "4  Monatswerte");
    const int bars[] = {35, 52, 47, 70, 64, 82, 90, 76, 58, 44, 38, 60};
    for (int i = 0; i < 12; ++i) {
        const double h = bars[i] / 100.0 * 1.1;
        // y grows downwards, so a bar starts its own height above the 10.95 baseline: 90 gives
        // 0.99 inches and a top at 9.96.
        p.Box(0.9 + i * 0.55, 10.95 - h, 0.38, h, RGB(40 + i * 12, 90, 170 - i * 8));
    }
    p.Box(0.8, 10.95, 6.7, 0.02, RGB(40, 40, 40));
    p.Text(0.7, 11.2, 8, FW_NORMAL, RGB(110, 110, 110), "Norvane  ·  Vela Series  ·  Seite 1 von 1");
    SetViewportOrgEx(dc, oldOrg.x, oldOrg.y, nullptr);
    (void)nWidth;
    (void)nHeight;
}

bool DeliverPreviewPage(CTwainGUI* pGui) {
    const int w = 637, h = 877;
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) return false;
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (dib) {
        HGDIOBJ old = SelectObject(dc, dib);
        PaintPage(dc, 75.0, 0, 0, w, h);
        // GDI may batch drawing calls; flushing completes them before the pixels are read directly
        // through bits.
        GdiFlush();
        PreviewImage image{};
        image.pHeader = &bi.bmiHeader;
        image.nWidth = w;
        image.nHeight = h;
        image.nBitsPerPixel = 24;
        image.pBits = bits;
        if (pGui) pGui->SetPreviewImage(&image);
        // A bitmap must be deselected before it is deleted.
        SelectObject(dc, old);
        DeleteObject(dib);
    }
    DeleteDC(dc);
    return dib != nullptr;
}

}  // namespace demo
