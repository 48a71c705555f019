// Lets a wrapper object see the messages of a control it does not own while
// the control keeps its own window procedure. Built on comctl32's
// SetWindowSubclass, which chains safely with the tool tip's own subclassing
// (TTF_SUBCLASS) in any order of removal.
#pragma once

#include <windows.h>

namespace nortw::win {

class Subclass {
public:
    Subclass() = default;
    Subclass(const Subclass&) = delete;
    Subclass& operator=(const Subclass&) = delete;

    // Hooks hWnd; false when hWnd is not a window or this object already
    // hooks one. The hook goes away with the window or with Unhook.
    bool Hook(HWND hWnd);
    void Unhook();
    HWND HookedWindow() const { return m_hHooked; }

protected:
    // Unhooks: the window may outlive the object.
    ~Subclass() { Unhook(); }

    // Returns true when the message was handled, with its result in lResult;
    // false passes it on to the control. Exceptions are caught and traced.
    virtual bool OnHookedMessage(UINT nMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult) = 0;
    // The control's own handling, for a handler that acts before or after it.
    LRESULT CallDefault(UINT nMsg, WPARAM wParam, LPARAM lParam);

private:
    static LRESULT CALLBACK HookProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam, UINT_PTR uId,
                                     DWORD_PTR dwRef);
    HWND m_hHooked = nullptr;
};

}  // namespace nortw::win
