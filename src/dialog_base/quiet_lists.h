// Lists filled while they do not redraw: every entry added to a combo box
// otherwise makes its drop-down list recompute its scroll bar and invalidate
// itself (under Wine a window-server round trip, and a frame change with
// WM_NCCALCSIZE and WM_SIZE when the bar comes or goes). Redrawing is
// switched off for the lists of one fill and on again at its end, when each
// list updates its scroll bar once; a list already on the screen is repainted.
#pragma once

#include <windows.h>

#include <initializer_list>
#include <vector>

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
            if (IsWindowVisible(hList)) RedrawWindow(hList, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
        }
    }
    QuietLists(const QuietLists&) = delete;
    QuietLists& operator=(const QuietLists&) = delete;

private:
    std::vector<HWND> m_lists;
};
