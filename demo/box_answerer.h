// In the unattended tour nobody is there to press a button: every message box
// the tour meets is answered with its default button and named, so that the
// tour goes on (or ends) instead of waiting for ever.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace demo {

class BoxAnswerer {
public:
    // Called once per box with a line (UTF-8) naming its caption, text and
    // the button pressed.
    using Report = std::function<void(const std::string& strLine)>;

    explicit BoxAnswerer(Report report);  // on the calling thread
    ~BoxAnswerer();
    BoxAnswerer(const BoxAnswerer&) = delete;
    BoxAnswerer& operator=(const BoxAnswerer&) = delete;

    int Answered() const { return m_nAnswered; }
    const std::string& LastText() const { return m_strLastText; }

private:
    static LRESULT CALLBACK OnCbt(int nCode, WPARAM wParam, LPARAM lParam);
    void Answer(HWND hBox);

    HHOOK m_hHook = nullptr;
    Report m_report;
    int m_nAnswered = 0;
    std::string m_strLastText;
};

// UTF-16 to UTF-8, for the log of the demo.
std::string Utf8(const std::wstring& strText);

}  // namespace demo
