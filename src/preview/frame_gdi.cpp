#include "preview/frame_gdi.h"

#include <optional>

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

// The two patterns complement each other: one rectangle inverted with both
// has every pixel inverted once.
bool ComplementaryPair(const InvertOp& a, const InvertOp& b) {
    const bool bPatterns = (a.brush == InvertBrush::kPatternA && b.brush == InvertBrush::kPatternB) ||
                           (a.brush == InvertBrush::kPatternB && b.brush == InvertBrush::kPatternA);
    return bPatterns && a.rc == b.rc;
}

}  // namespace

void InvertOnDC(HDC hDC, const InvertList& ops, const Rect& rcClip) {
    if (!hDC || ops.empty() || rcClip.IsEmpty()) return;
    // The brushes and colours are set up at the first pattern operation only:
    // a marching step, all complementary pairs, needs none of them.
    std::optional<PatternBrush> brushA, brushB;
    std::optional<win::SelectedObject> selectBrush;
    COLORREF crOldText = 0, crOldBack = 0;
    InvertBrush current = InvertBrush::kSolid;
    for (size_t i = 0; i < ops.size(); ++i) {
        const InvertOp& op = ops[i];
        const Rect rc = Intersect(op.rc, rcClip);
        const bool bPair = i + 1 < ops.size() && ComplementaryPair(op, ops[i + 1]);
        if (bPair) ++i;
        if (rc.IsEmpty()) continue;
        if (op.brush == InvertBrush::kSolid || bPair) {
            PatBlt(hDC, rc.left, rc.top, rc.Width(), rc.Height(), DSTINVERT);
            continue;
        }
        if (!selectBrush) {
            // A monochrome pattern takes the text colour for 0 bits and the
            // background colour for 1 bits: black leaves a pixel, white
            // inverts it.
            crOldText = SetTextColor(hDC, RGB(0, 0, 0));
            crOldBack = SetBkColor(hDC, RGB(255, 255, 255));
        }
        if (op.brush != current) {
            std::optional<PatternBrush>& brush = op.brush == InvertBrush::kPatternA ? brushA : brushB;
            if (!brush) brush.emplace(op.brush == InvertBrush::kPatternA ? kFramePatternA : kFramePatternB);
            if (!brush->get()) continue;  // out of drawing objects: no pattern rather than the DC's brush
            if (!selectBrush)
                selectBrush.emplace(hDC, brush->get());
            else
                SelectObject(hDC, brush->get());
            current = op.brush;
        }
        PatBlt(hDC, rc.left, rc.top, rc.Width(), rc.Height(), PATINVERT);
    }
    if (selectBrush) {
        selectBrush.reset();
        SetBkColor(hDC, crOldBack);
        SetTextColor(hDC, crOldText);
    }
}

}  // namespace nortw
