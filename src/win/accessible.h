// Screen readers ask a window for its accessible object (WM_GETOBJECT). The
// system's own object of a standard control gives its role and state; what
// it lacks under some systems (a list's or a slider's name from its label, a
// slider's value, what our own windows are) comes from here: an object that
// answers name, value and role itself and passes every other question on to
// the system's object.
//
// oleacc.dll is loaded from the system folder on the first question, so a
// process without a screen reader never loads it.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "win/subclass.h"

namespace nortw::win {

// What a window says about itself; empty texts and a role of 0 leave the
// question to the system's object.
struct AccessibleFacts {
    std::wstring strName;
    std::wstring strValue;
    LONG nRole = 0;
};

// The source of a window's facts, asked at each question (the answers
// follow the window). Shared with the objects handed out, which outlive the
// window when a screen reader keeps them: once the window's hook is gone the
// source is empty and they answer as the system's object does.
using AccessibleSource = std::shared_ptr<std::function<AccessibleFacts()>>;

// The answer to WM_GETOBJECT for the window's client object: an object over
// the system's one that takes its name, value and role from source. 0 when
// the question is about something else or no object can be made.
LRESULT AnswerGetObject(HWND hWnd, WPARAM wParam, LPARAM lParam, const AccessibleSource& source);

// A control whose facts come from a function: hooks the control's
// WM_GETOBJECT until the control goes.
class AccessibleControl : private Subclass {
public:
    AccessibleControl(HWND hWnd, std::function<AccessibleFacts()> facts);
    ~AccessibleControl();

private:
    bool OnHookedMessage(UINT nMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult) override;
    AccessibleSource m_source;
};

// Every control of a dialog named as a screen reader expects: a button, a
// check box, a group box or a label by its text without the mnemonic's "&",
// a list, a field or a slider by the label or group box before it; a list
// gives its text as its value, a slider its position. Windows given in
// skip (ones that answer for themselves) are left alone.
class DialogAccessibility {
public:
    void Attach(HWND hDlg, const std::vector<HWND>& skip = {});
    void Detach() { m_controls.clear(); }

    // The facts of one control of a dialog, by the rules above.
    static AccessibleFacts FactsOf(HWND hCtl);

private:
    std::vector<std::unique_ptr<AccessibleControl>> m_controls;
};

}  // namespace nortw::win
