#include "preview/frame_gdi.h"

#include "win/handles.h"

namespace nortw {

namespace {

// An 8 x 8 monochrome pattern brush; the bitmap's rows are WORD-aligned, the
// row in the low byte. The brush is declared after its bitmap, so it goes
// first.
class PatternBrush {
public:
    explicit PatternBrush(const uint8_t* pRows) : m_bitmap(MakeBitmap(pRows)) {
        if (m_bitmap) m_brush.reset(CreatePatternBrush(m_bitmap.get()));
    }
    HBRUSH get() const { return m_brush.get(); }

private:
    static HBITMAP MakeBitmap(const uint8_t* pRows) {
        WORD bits[8];
        for (int i = 0; i < 8; ++i) bits[i] = pRows[i];
        return CreateBitmap(8, 8, 1, 1, bits);
    }
    win::Bitmap m_bitmap;
    win::Brush m_brush;
};

}  // namespace

void InvertOnDC(HDC hDC, const InvertList& ops, const Rect& rcClip) {
    if (!hDC || ops.empty() || rcClip.IsEmpty()) return;
    PatternBrush brushA(kFramePatternA), brushB(kFramePatternB);
    // A monochrome pattern takes the text colour for 0 bits and the
    // background colour for 1 bits: black leaves a pixel, white inverts it.
    const COLORREF crOldText = SetTextColor(hDC, RGB(0, 0, 0));
    const COLORREF crOldBack = SetBkColor(hDC, RGB(255, 255, 255));
    const win::SelectedObject selectBrush(hDC, brushA.get());
    InvertBrush current = InvertBrush::kPatternA;
    for (const InvertOp& op : ops) {
        const Rect rc = Intersect(op.rc, rcClip);
        if (rc.IsEmpty()) continue;
        if (op.brush == InvertBrush::kSolid) {
            PatBlt(hDC, rc.left, rc.top, rc.Width(), rc.Height(), DSTINVERT);
            continue;
        }
        if (op.brush != current) {
            SelectObject(hDC, op.brush == InvertBrush::kPatternA ? brushA.get() : brushB.get());
            current = op.brush;
        }
        PatBlt(hDC, rc.left, rc.top, rc.Width(), rc.Height(), PATINVERT);
    }
    SetBkColor(hDC, crOldBack);
    SetTextColor(hDC, crOldText);
}

}  // namespace nortw
