// Answers message boxes and modal dialogs for a test: a WH_CBT hook on the
// test's thread sees each dialog window when it is activated (complete by
// then: a box's text is set, WM_INITDIALOG has run), records its caption and
// text, and clicks the button the test asked for by posting the button's
// WM_COMMAND. Every #32770 passes by, the module's modeless scan dialog too,
// so rules match on caption or text.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace harness {

struct SeenBox {
    HWND hWnd;
    std::string strCaption;  // UTF-8
    std::string strText;     // UTF-8; a box's text, or a dialog's static texts joined by "\n"
    bool bMessageBox;        // only a text, an icon and push buttons 1 to 11
    int nAnswer;             // the button clicked; 0 when none
    bool bByDefault;         // clicked because no rule matched
};

class BoxAnswerer {
public:
    typedef std::function<void(HWND, const SeenBox&)> Handler;

    // Hooks the calling thread until destruction; one answerer per thread
    // at a time (a nested one takes over and hands back).
    BoxAnswerer();
    ~BoxAnswerer();
    BoxAnswerer(const BoxAnswerer&) = delete;
    BoxAnswerer& operator=(const BoxAnswerer&) = delete;

    // A box whose caption or text contains strMatch (UTF-8; empty matches
    // all) gets nButton clicked. Rules are tried in the order given and stay
    // in force.
    BoxAnswerer& Answer(const std::string& strMatch, int nButton);
    // Runs the handler instead; it may read the window and post to it.
    BoxAnswerer& Handle(const std::string& strMatch, Handler handler);
    // The button a message box no rule matched gets, so a forgotten box
    // cannot hang a test: IDCANCEL, IDNO or IDOK, the first the box has.
    // false leaves such boxes open.
    void AnswerUnmatched(bool bAnswer) { m_bAnswerUnmatched = bAnswer; }

    const std::vector<SeenBox>& Boxes() const { return m_boxes; }
    // Message boxes only, and those matching strMatch.
    std::vector<SeenBox> MessageBoxes() const;
    size_t Count(const std::string& strMatch) const;
    void Clear() { m_boxes.clear(); }

private:
    struct Rule {
        std::string strMatch;
        int nButton;
        Handler handler;
    };
    static LRESULT CALLBACK CbtProc(int nCode, WPARAM wParam, LPARAM lParam);
    void OnActivate(HWND hWnd);

    HHOOK m_hHook = nullptr;
    BoxAnswerer* m_pPrevious = nullptr;
    std::vector<Rule> m_rules;
    std::vector<SeenBox> m_boxes;
    std::vector<HWND> m_live;  // seen and not yet destroyed
    bool m_bAnswerUnmatched = true;
};

// The UTF-8 text of a window.
std::string WindowText(HWND hWnd);

}  // namespace harness
