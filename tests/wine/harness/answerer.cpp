/*
 * Watches the current thread through a WH_CBT hook and deals with each dialog the first time it is
 * activated. The static hook procedure finds its answerer through a thread-local pointer and
 * passes the window to OnActivate. That reads the controls, decides whether the window is a
 * message box, looks for a rule and records the result before it clicks or calls a handler. A
 * handle stays in the live list until its window is destroyed, which keeps repeated activation
 * from answering twice.
 */
#include "harness/answerer.h"

#include <algorithm>

#include "harness/isolation.h"

namespace harness {
namespace {

// A hook procedure gets no user data, so this is its only way to the object; per thread, like the
// hook itself.
thread_local BoxAnswerer* t_pCurrent = nullptr;

bool IsClass(HWND h, const char* pszClass) {
    char sz[64];
    return GetClassNameA(h, sz, sizeof sz) && lstrcmpiA(sz, pszClass) == 0;
}

struct Children {
    HWND hParent;
    std::vector<HWND> all;
};

BOOL CALLBACK CollectChild(HWND h, LPARAM l) {
    // Direct children only: a dialog's controls, not their inner windows.
    auto* c = reinterpret_cast<Children*>(l);
    if (GetAncestor(h, GA_PARENT) == c->hParent) c->all.push_back(h);
    return TRUE;
}

bool Contains(const SeenBox& b, const std::string& strMatch) {
    return strMatch.empty() || b.strCaption.find(strMatch) != std::string::npos ||
           b.strText.find(strMatch) != std::string::npos;
}

}  // namespace

std::string WindowText(HWND hWnd) {
    const int n = GetWindowTextLengthW(hWnd);
    // One character more for the terminator, which GetWindowTextW writes but does not count in its
    // result.
    std::wstring s(n + 1, L'\0');
    const int got = GetWindowTextW(hWnd, &s[0], n + 1);
    s.resize(got > 0 ? got : 0);
    return Utf8(s);
}

BoxAnswerer::BoxAnswerer() {
    // Nested answerers form a stack through m_pPrevious, so they must be destroyed in reverse
    // order of construction.
    m_pPrevious = t_pCurrent;
    t_pCurrent = this;
    m_hHook = SetWindowsHookExA(WH_CBT, &CbtProc, nullptr, GetCurrentThreadId());
}

BoxAnswerer::~BoxAnswerer() {
    if (m_hHook) UnhookWindowsHookEx(m_hHook);
    t_pCurrent = m_pPrevious;
}

BoxAnswerer& BoxAnswerer::Answer(const std::string& strMatch, int nButton) {
    m_rules.push_back({strMatch, nButton, nullptr});
    return *this;
}

BoxAnswerer& BoxAnswerer::Handle(const std::string& strMatch, Handler handler) {
    m_rules.push_back({strMatch, 0, std::move(handler)});
    return *this;
}

std::vector<SeenBox> BoxAnswerer::MessageBoxes() const {
    std::vector<SeenBox> v;
    for (const SeenBox& b : m_boxes)
        if (b.bMessageBox) v.push_back(b);
    return v;
}

size_t BoxAnswerer::Count(const std::string& strMatch) const {
    size_t n = 0;
    for (const SeenBox& b : m_boxes)
        if (Contains(b, strMatch)) ++n;
    return n;
}

LRESULT CALLBACK BoxAnswerer::CbtProc(int nCode, WPARAM wParam, LPARAM lParam) {
    BoxAnswerer* self = t_pCurrent;
    if (self && nCode == HCBT_ACTIVATE) {
        self->OnActivate(reinterpret_cast<HWND>(wParam));
    } else if (self && nCode == HCBT_DESTROYWND) {
        // Windows may reuse a handle value; if it stayed in the list, a later box with the same
        // handle would never be answered.
        auto& live = self->m_live;
        live.erase(std::remove(live.begin(), live.end(), reinterpret_cast<HWND>(wParam)), live.end());
    }
    return CallNextHookEx(self ? self->m_hHook : nullptr, nCode, wParam, lParam);
}

void BoxAnswerer::OnActivate(HWND hWnd) {
    if (!IsClass(hWnd, "#32770")) return;
    // Activation repeats whenever the window comes back to the front; a box
    // is answered once.
    if (std::find(m_live.begin(), m_live.end(), hWnd) != m_live.end()) return;
    m_live.push_back(hWnd);

    // Taken for a message box until a control or a missing text proves otherwise.
    SeenBox box{hWnd, WindowText(hWnd), std::string(), true, 0, false};
    Children c{hWnd, {}};
    EnumChildWindows(hWnd, &CollectChild, reinterpret_cast<LPARAM>(&c));
    bool bHasText = false;
    std::string strStatics;
    for (HWND h : c.all) {
        const int id = GetDlgCtrlID(h);
        if (IsClass(h, "Static")) {
            const std::string t = WindowText(h);
            // The first non-empty static with id 0xFFFF is the box's text. Other statics, such as
            // the icon, do not count against a message box.
            if (id == 0xFFFF && !bHasText && !t.empty()) {
                box.strText = t;
                bHasText = true;
            }
            if (!t.empty()) strStatics += (strStatics.empty() ? "" : "\n") + t;
        } else if (!(IsClass(h, "Button") && id >= IDOK && id <= IDCONTINUE)) {
            box.bMessageBox = false;
        }
    }
    if (!bHasText) box.bMessageBox = false;
    if (!box.bMessageBox) box.strText = strStatics;

    const Rule* pRule = nullptr;
    for (const Rule& r : m_rules)
        if (Contains(box, r.strMatch)) {
            pRule = &r;
            break;
        }
    int nButton = pRule ? pRule->nButton : 0;
    // Only message boxes get a default answer; a dialog without a rule stays open for the test to
    // drive.
    if (!pRule && box.bMessageBox && m_bAnswerUnmatched) {
        for (int id : {IDCANCEL, IDNO, IDOK})
            if (GetDlgItem(hWnd, id)) {
                nButton = id;
                break;
            }
        box.bByDefault = nButton != 0;
    }
    box.nAnswer = nButton;
    m_boxes.push_back(box);
    if (pRule && pRule->handler) {
        const Handler h = pRule->handler;  // the rule list may change inside
        h(hWnd, box);
    } else if (nButton) {
        // Posted, not sent: the window is still being activated inside the hook, and the click
        // waits for its message loop.
        PostMessageA(hWnd, WM_COMMAND, MAKEWPARAM(nButton, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(hWnd, nButton)));
    }
}

}  // namespace harness
