/*
 * Both constructors make the memory context first, take on a bitmap only if that succeeded, and
 * select it last, following the members' declaration order.
 */
#include "preview/pane_buffer.h"

namespace nortw {

PaneBuffer::PaneBuffer(HDC hCompatible, int nWidth, int nHeight)
    : m_dc(hCompatible),
      m_bitmap(m_dc ? CreateCompatibleBitmap(hCompatible, nWidth > 0 ? nWidth : 1, nHeight > 0 ? nHeight : 1)
                    : nullptr),
      m_selected(m_dc.get(), m_bitmap.get()) {}

PaneBuffer::PaneBuffer(HDC hCompatible, win::Bitmap bitmap)
    : m_dc(hCompatible), m_bitmap(m_dc ? std::move(bitmap) : win::Bitmap()), m_selected(m_dc.get(), m_bitmap.get()) {}

}  // namespace nortw
