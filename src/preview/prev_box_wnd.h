// CPrevBoxWnd: the preview pane on the right of the local scan dialog. It
// takes over the dialog's borderless edit control 2046 during the data
// exchange: the messages it handles go to the pane, every other message to
// the edit control's own window procedure.
//
// The dialog tells the pane the paper, the scan resolution and the colour
// list's position at start and on every change, marks it unavailable while
// the feeder is the scan source, hands it the host's preview picture, and
// asks it for the scan area when the user presses Scan.
//
// The page is drawn from an off-screen page view buffer, which keeps the
// picture already scaled to the page: it is stretched again only when the
// image, the buffers or the page area change, so a full repaint is a copy.
// The selection frame and its handles are drawn by inverting pixels straight
// onto the screen, so a marching tick or a drag step never restores the
// picture.
//
// The pane's code, each file using only those after it: prev_box_wnd.cpp
// (operations and messages), prev_box_mouse.cpp (the mouse), prev_box_keys.cpp
// (the keyboard),
// prev_box_paint.cpp (painting), prev_box_buffers.cpp (buffers, image,
// fonts), prev_box_timer.cpp (timer and invalidation); preview_image.h reads
// the host's image.
#pragma once

#include <windows.h>

#include <stdint.h>

#include <optional>
#include <string>

#include "NorTwUI.h"
#include "preview/corp_rect.h"
#include "preview/pane_buffer.h"
#include "preview/readout.h"
#include "win/accessible.h"
#include "win/handles.h"
#include "win/subclass.h"
#include "win/window.h"

class CPrevBoxWnd : public nortw::win::Window, private nortw::win::Subclass {
public:
    // The marching timer.
    static constexpr UINT_PTR kMarchTimerId = 9999;
    static constexpr UINT kMarchPeriodMs = 300;

    CPrevBoxWnd();
    ~CPrevBoxWnd();
    CPrevBoxWnd(const CPrevBoxWnd&) = delete;
    CPrevBoxWnd& operator=(const CPrevBoxWnd&) = delete;

    // Takes over the window of the edit control (hides Window::Attach, so the
    // data exchange hooks the pane). When that window is destroyed the pane
    // lets go of it and can be attached to the control of the dialog's next
    // window.
    void Attach(HWND hWnd);

    // The object whose SelectCustomPaperSize() a drag calls on every move
    // while preview is available: the local dialog, or any class with that
    // public member. Not owned; null for none.
    template <class TOwner>
    void SetOwnerDialog(TOwner* pOwner) {
        m_pOwner = pOwner;
        m_pfnSelectCustomPaperSize =
            pOwner ? +[](void* p) { static_cast<TOwner*>(p)->SelectCustomPaperSize(); } : nullptr;
    }

    // The pane's lengths for a new DPI (its window moved to a monitor of
    // another DPI); the dialog then builds the buffers and lays out the page
    // again.
    void SetDpi(UINT nDpi);
    // Builds the page view and notes buffers at the client size; once, after
    // the pane is attached (again after a new window is attached).
    void CreateBuffers();
    // Lays out the page and puts the selection on the paper (length and width
    // in nUnit, a TWAIN unit code; 0 stands for the page's length or width).
    void SetPaper(uint16_t nUnit, double dLength, double dWidth);
    // Scan resolution for the size estimate and the scan area; repaints the
    // readout only. Returns true.
    bool SetResolution(int nDpi);
    // Position of the colour list: 0 is 1 bit per pixel, 1 is 8, 2 is 24; any
    // other value keeps the depth. Repaints the readout only. Returns true.
    bool SetColorType(int nPosition);
    // True while the feeder is chosen: the notes instead of the page, no
    // frame, no marching.
    void SetUnavailable(bool bUnavailable);
    // Takes a copy of the host's picture, read during the call only; null
    // drops the picture held (the page buffer keeps what was last drawn). A
    // picture that is not a well-formed bitmap of 1, 8 or 24 bits is dropped
    // as well.
    void SetPreviewImage(PreviewImage* pImage);
    // The selection in pixels at the scan resolution, from the page's
    // top-left corner.
    void GetScanArea(NorRect* pArea);

    // State, for the dialog and for tests.
    unsigned int ScanResolution() const { return m_nScanResolution; }
    uint16_t BitsPerPixel() const { return m_nBitsPerPixel; }
    bool IsUnavailable() const { return m_bUnavailable; }
    bool HasImage() const { return m_bHasImage; }
    SIZE ImageSize() const { return SIZE{m_nImageWidth, m_nImageHeight}; }
    bool IsMarching() const { return m_timer.Running(); }
    bool IsButtonDown() const { return m_bButtonDown; }
    bool HasFocusMark() const { return m_bFocused; }
    const CCorpRect& Selection() const { return m_selection; }
    const nortw::PageLayout& Layout() const { return m_layout; }
    const nortw::PaneMetrics& Metrics() const { return m_metrics; }
    // The bar's title and readout as they stand now (UTF-8).
    nortw::Readout CurrentReadout();
    // What a screen reader hears: the title as the name, the readout as the
    // value, a picture as the role.
    nortw::win::AccessibleFacts AccessibleFacts();
    // The bar's texts as last drawn, in UTF-8.
    const std::string& TitleText() const { return m_strTitle; }
    const std::string& ReadoutText() const { return m_strReadout; }

private:
    bool OnHookedMessage(UINT nMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult) override;

    void OnPaint();
    // The keyboard: arrows move the selection, Shift and arrows resize it,
    // Ctrl takes larger steps, Home selects the whole page.
    bool OnKeyDown(WPARAM nKey);
    void OnFocusChanged(bool bFocused);
    void OnLButtonDown(POINT pt);
    void OnMouseMove(WPARAM nFlags, POINT pt);
    void OnLButtonUp(POINT pt);
    bool OnSetCursor(WPARAM wParam, LPARAM lParam);
    void EndDrag(POINT pt);

    // The repaint that covers everything but the bar, which comes next.
    void DrawPage(HDC hDC);
    // Stretches the image into the page area of the page view buffer, when
    // the image, the buffer or the page area changed since the last time.
    void ScalePicture();
    void DrawFrame(HDC hDC, bool bErasePrevious);
    void MarchFrame(HDC hDC);
    void DrawReadoutBar(HDC hDC);
    void DrawNotes(HDC hDC);
    // The focus rectangle, drawn by inverting, at every full repaint while
    // the pane has the focus.
    void DrawFocus(HDC hDC);
    // The user's country code chooses inches or centimetres for the readout.
    static int32_t UserCountryCode();
    // A copy of the pane's font with the given height and weight.
    nortw::win::Font MakeFont(LONG nHeight, LONG nWeight) const;
    // Whether the update region is exactly the frame area and the bar, as a
    // drag step leaves it.
    bool UpdateIsFrameAndBar(const nortw::Rect& rcFrame, const nortw::Rect& rcBar) const;

    // At a press or a release: when the screen holds a full repaint already
    // and nothing is pending, only the frame's pattern may need turning back
    // to its base; otherwise the whole pane is repainted.
    void RestoreBasePattern(bool bEraseOnFullRepaint);

    void StartMarching();
    void StopMarching();
    void InvalidateAll(bool bErase);
    void InvalidateArea(const nortw::Rect& rc);
    void TakeImage(const PreviewImage& img);
    // Whether the buffer a full repaint copies from covers the client area.
    bool BuffersCoverClient() const;
    void DropImage();
    void ReleaseBuffers();
    void Detach();

    void* m_pOwner = nullptr;
    void (*m_pfnSelectCustomPaperSize)(void*) = nullptr;

    CCorpRect m_selection;

    // The image, the page view buffer and the notes buffer.
    bool m_bHasImage = false;
    LONG m_nImageWidth = 0;
    LONG m_nImageHeight = 0;
    std::optional<nortw::PaneBuffer> m_image;
    std::optional<nortw::PaneBuffer> m_pageView;
    std::optional<nortw::PaneBuffer> m_notes;
    // The page view buffer holds the image stretched into this page area;
    // false when it must be stretched again at the next full repaint.
    bool m_bPictureScaled = false;
    nortw::Rect m_rcScaled = {};
    SIZE m_szBuffers = {};

    // What the screen holds: a full repaint (since the last one that covered
    // the client area), with the frame's pattern turned by an odd number of
    // marching steps since it was last drawn.
    bool m_bScreenWhole = false;
    bool m_bFrameMarched = false;

    // The frame's inversions of one drawing step, kept to reuse the memory.
    nortw::InvertList m_ops;

    nortw::PaneMetrics m_metrics;
    nortw::PageLayout m_layout;
    RECT m_rcClient = {};

    unsigned int m_nScanResolution = 0;
    uint16_t m_nBitsPerPixel = 0;
    // The bar's resource texts: title, unavailable title, inches, cm, KB, MB.
    std::string m_texts[6];
    bool m_bTextsLoaded = false;
    std::string m_strTitle;
    std::string m_strReadout;

    bool m_bUnavailable = false;
    bool m_bButtonDown = false;
    bool m_bFocused = false;
    nortw::win::Timer m_timer;
    nortw::win::MouseCapture m_capture;
    // Shared with the objects handed to screen readers; emptied when the
    // pane lets go of its window.
    nortw::win::AccessibleSource m_accessible;
};
