// An off-screen bitmap selected into a memory context of its own: the
// preview pane's page view and notes buffers and its image. The bitmap goes
// back out of the context before either is deleted.
#pragma once

#include <windows.h>

#include "common/geometry.h"
#include "win/handles.h"

namespace nortw {

class PaneBuffer {
public:
    // A bitmap compatible with hCompatible, at least 1 x 1.
    PaneBuffer(HDC hCompatible, int nWidth, int nHeight);
    // Takes over a bitmap made elsewhere.
    PaneBuffer(HDC hCompatible, win::Bitmap bitmap);
    PaneBuffer(const PaneBuffer&) = delete;
    PaneBuffer& operator=(const PaneBuffer&) = delete;

    // False when the context or the bitmap could not be made.
    explicit operator bool() const { return m_dc && m_bitmap; }
    HDC get() const { return m_dc.get(); }
    HBITMAP Bitmap() const { return m_bitmap.get(); }

private:
    win::MemoryDC m_dc;
    win::Bitmap m_bitmap;
    win::SelectedObject m_selected;
};

inline RECT ToRECT(const Rect& rc) {
    return RECT{rc.left, rc.top, rc.right, rc.bottom};
}
inline Rect ToRect(const RECT& rc) {
    return Rect{rc.left, rc.top, rc.right, rc.bottom};
}

}  // namespace nortw
