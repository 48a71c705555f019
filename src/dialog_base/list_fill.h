// Filling the setting lists cheaply.
//
// Lists filled while they do not redraw: every entry added to a combo box
// otherwise makes its drop-down list update its scroll bar and invalidate
// itself, which under Wine cost 20 to 80 us an entry, against 2 to 4 us with
// redrawing off. Redrawing is switched off for the lists of one fill and on
// again at its end, when each list updates its scroll bar once; a list already
// on the screen is repainted. (A combo box passes WM_SETREDRAW on to its edit
// field, whose default handling clears WS_VISIBLE until redrawing is on again.)
#pragma once

#include <windows.h>

#include <initializer_list>
#include <vector>

#include "win/controls.h"

class QuietLists {
public:
    explicit QuietLists(std::initializer_list<HWND> lists) {
        for (HWND hList : lists) {
            if (!hList || !IsWindow(hList)) continue;
            SendMessageW(hList, WM_SETREDRAW, FALSE, 0);
            m_lists.push_back(hList);
        }
    }
    ~QuietLists() {
        for (HWND hList : m_lists) {
            if (!IsWindow(hList)) continue;
            SendMessageW(hList, WM_SETREDRAW, TRUE, 0);
            if (IsWindowVisible(hList))
                RedrawWindow(hList, nullptr, nullptr,
                             RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
        }
    }
    QuietLists(const QuietLists&) = delete;
    QuietLists& operator=(const QuietLists&) = delete;

private:
    std::vector<HWND> m_lists;
};

// Empties a list. A drop-down list without entries is left alone: emptying
// it changes nothing a user or the dialog can see, and still costs the list's
// invalidation. A list with an edit field is always emptied, which also
// empties the edit field.
inline void EmptyList(const nortw::win::ComboBox& list) {
    const bool bDropDownList = (GetWindowLongW(list.Hwnd(), GWL_STYLE) & 0x3) == CBS_DROPDOWNLIST;
    if (bDropDownList && list.Count() == 0) return;
    list.Clear();
}
