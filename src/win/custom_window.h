// Base of the module's own window classes (panes, pop-ups): registers the
// class once in the module's instance and dispatches every message to one
// virtual handler, the window procedure keeping `this` in GWLP_USERDATA.
#pragma once

#include <windows.h>

namespace nortw::win {

class CustomWindow {
public:
    CustomWindow() = default;
    // Destroys the window if it still exists, without calling back into the
    // derived object, which is already gone.
    virtual ~CustomWindow();
    CustomWindow(const CustomWindow&) = delete;
    CustomWindow& operator=(const CustomWindow&) = delete;

    // Registers pszClass (once per process) and creates the window; false on
    // failure. rc in the parent's client coordinates, or the screen's for a
    // pop-up.
    bool Create(const char* pszClass, DWORD dwExStyle, DWORD dwStyle, const RECT& rc, HWND hParent,
                UINT nClassStyle = CS_HREDRAW | CS_VREDRAW, HBRUSH hBackground = nullptr);
    bool Destroy();
    HWND Hwnd() const { return m_hWnd; }

    // Unregisters every class Create registered. A DLL's classes outlive its
    // unloading otherwise, with a window procedure that is gone; call it
    // when the module is unloaded, after its windows are destroyed.
    static void UnregisterClasses();

protected:
    // Returns true when handled, with the result in lResult; otherwise
    // DefWindowProc runs. WM_NCDESTROY comes last and then OnFinalMessage.
    virtual bool OnMessage(UINT nMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult) = 0;
    // After the window is gone; an object that owns itself may delete itself here.
    virtual void OnFinalMessage() {}

private:
    static LRESULT CALLBACK WindowProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam);
    HWND m_hWnd = nullptr;
};

}  // namespace nortw::win
