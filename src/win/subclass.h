// Lets a wrapper object see the messages of a control it does not own while
// the control keeps its own window procedure.
//
// The layer replaces a window's procedure once, with the first hook, and
// finds the window's hooks again through a table in the process: a message
// costs one lookup there, where comctl32's SetWindowSubclass asks the window
// server for a window property per message and per hook (about 60 us under
// Wine). Several hooks can sit on one window; the last hooked sees a message
// first. Others may subclass the window on top of the layer (the tool tip's
// TTF_SUBCLASS does): a hook removed then leaves the layer's procedure in
// place, passing messages on, until the window is destroyed. Nothing here
// needs comctl32, so its version does not matter.
#pragma once

#include <windows.h>

#include <stddef.h>

namespace nortw::win {

namespace detail {
struct SubclassChain;
struct SubclassFrame;
}  // namespace detail

class Subclass {
public:
    Subclass() = default;
    Subclass(const Subclass&) = delete;
    Subclass& operator=(const Subclass&) = delete;

    // Hooks hWnd; false when hWnd is not a window of this thread or this
    // object already hooks one. The hook goes away with the window or with
    // Unhook.
    bool Hook(HWND hWnd);
    void Unhook();
    HWND HookedWindow() const { return m_hHooked; }
    // Windows on which the layer's procedure sits, for tests of leaks.
    static size_t HookedWindowCount();

protected:
    // Unhooks: the window may outlive the object.
    ~Subclass() { Unhook(); }

    // Returns true when the message was handled, with its result in lResult;
    // false passes it on to the control. Exceptions are caught and traced.
    // The window's WM_NCDESTROY is not shown: the hook is gone by then.
    virtual bool OnHookedMessage(UINT nMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult) = 0;
    // The handling of the hooks below this one and of the control itself,
    // for a handler that acts before or after it.
    LRESULT CallDefault(UINT nMsg, WPARAM wParam, LPARAM lParam);

private:
    friend struct detail::SubclassChain;
    HWND m_hHooked = nullptr;
    detail::SubclassChain* m_pChain = nullptr;
    // The message this hook is handling, where CallDefault continues.
    detail::SubclassFrame* m_pFrame = nullptr;
};

}  // namespace nortw::win
