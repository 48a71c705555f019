// Data exchange between a dialog's controls and its members. One call per
// control serves both directions: the dialog lists its bindings once in
// DoDataExchange, and Dialog::ExchangeData runs them towards the controls
// (start-up) or towards the members (OK, Scan, ...).
#pragma once

#include <windows.h>

#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace nortw::win {

enum class Direction { ToControls, FromControls };

// Whether a wrapper offers Detach to others; one that lets go of its window
// by itself (the preview pane, at its own WM_DESTROY) keeps it private.
template <class T, class = void>
struct HasPublicDetach : std::false_type {};
template <class T>
struct HasPublicDetach<T, std::void_t<decltype(std::declval<T&>().Detach())>> : std::true_type {};

// The wrappers a dialog has attached through DataExchange::Control. The
// dialog lets go of all of them when its window goes, so the next window of
// the same object binds its own controls.
class ControlBindings {
public:
    ControlBindings() = default;
    ControlBindings(const ControlBindings&) = delete;
    ControlBindings& operator=(const ControlBindings&) = delete;

    template <class TControl>
    void Add(TControl& control) {
        Add(&control, [](void* p) { static_cast<TControl*>(p)->Detach(); });
    }
    // Detaches every wrapper, newest first, and forgets them.
    void DetachAll() noexcept;
    size_t Count() const { return m_bound.size(); }

private:
    struct Bound {
        void* pControl;
        void (*pfnDetach)(void*);
    };
    void Add(void* pControl, void (*pfnDetach)(void*));
    std::vector<Bound> m_bound;
};

class DataExchange {
public:
    // Without bindings, attached wrappers are not detached by anyone.
    DataExchange(HWND hDialog, Direction direction, ControlBindings* pBindings = nullptr)
        : m_hDialog(hDialog), m_direction(direction), m_pBindings(pBindings) {}

    HWND Dialog() const { return m_hDialog; }
    bool FromControls() const { return m_direction == Direction::FromControls; }
    // False once an exchange failed (a missing control, a number that does
    // not parse); the failing control has the focus.
    bool Ok() const { return m_bOk; }
    void Fail(HWND hCtl);

    // Attaches a wrapper to the control nId the first time, in either
    // direction, and records it so the dialog detaches it when its window
    // goes. The wrapper's own Attach runs, so help-aware controls hook
    // themselves and take their control id here.
    template <class TControl>
    void Control(int nId, TControl& control) {
        if (control.Hwnd()) return;
        HWND hCtl = Item(nId);
        if (!hCtl) return;
        control.Attach(hCtl);
        if constexpr (HasPublicDetach<TControl>::value)
            if (m_pBindings) m_pBindings->Add(control);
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
    // The value (item data) of a combo box's selected entry. From the
    // control: -1 (CB_ERR) when nothing is selected. To the control: the
    // first entry holding the value is selected, none when no entry does.
    void ComboValue(int nId, int& nValue);

private:
    HWND Item(int nId);

    HWND m_hDialog;
    Direction m_direction;
    ControlBindings* m_pBindings;
    bool m_bOk = true;
};

}  // namespace nortw::win
