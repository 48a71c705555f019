// Data exchange between a dialog's controls and its members. One call per
// control serves both directions: the dialog lists its bindings once in
// DoDataExchange, and Dialog::ExchangeData runs them towards the controls
// (start-up) or towards the members (OK, Scan, ...).
#pragma once

#include <windows.h>

#include <string>

namespace nortw::win {

enum class Direction { ToControls, FromControls };

class DataExchange {
public:
    DataExchange(HWND hDialog, Direction direction) : m_hDialog(hDialog), m_direction(direction) {}

    HWND Dialog() const { return m_hDialog; }
    bool FromControls() const { return m_direction == Direction::FromControls; }
    // False once an exchange failed (a missing control, a number that does
    // not parse); the failing control has the focus.
    bool Ok() const { return m_bOk; }
    void Fail(HWND hCtl);

    // Attaches a wrapper to the control nId the first time, in either
    // direction. The wrapper's own Attach runs, so help-aware controls hook
    // themselves here.
    template <class TControl>
    void Control(int nId, TControl& control) {
        if (control.Hwnd()) return;
        if (HWND hCtl = Item(nId)) control.Attach(hCtl);
    }

    // Window text.
    void Text(int nId, std::string& str);
    void Text(int nId, std::wstring& str);
    // Into a fixed buffer of cchMax characters, always terminated.
    void Text(int nId, char* pszBuffer, size_t cchMax);
    // Signed decimal number in the window text.
    void Number(int nId, int& nValue);
    // Check box or radio button: BST_UNCHECKED / BST_CHECKED / BST_INDETERMINATE.
    void Check(int nId, int& nState);
    void Check(int nId, bool& bChecked);
    // Trackbar position; positions are clamped into the trackbar's range.
    void SliderPos(int nId, int& nPos);
    // Selected index of a combo box, -1 for none.
    void ComboSel(int nId, int& nIndex);

private:
    HWND Item(int nId);

    HWND m_hDialog;
    Direction m_direction;
    bool m_bOk = true;
};

}  // namespace nortw::win
