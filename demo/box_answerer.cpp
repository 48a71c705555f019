/*
 * Answers message boxes on the thread that creates the object: a CBT hook sees each window being
 * activated, and a window recognised as a message box is read, counted, reported and closed
 * through its default button. The hook procedure gets no user pointer and finds the object through
 * a file-wide one, so only one answerer can work at a time.
 */
#include "box_answerer.h"

#include <algorithm>

namespace demo {
namespace {

BoxAnswerer* g_pAnswerer = nullptr;
constexpr int kMessageBoxText = 0xFFFF;  // the static that holds a message box's text

std::wstring TextOf(HWND hWnd) {
    const int n = GetWindowTextLengthW(hWnd);
    // One character more than the length, because GetWindowTextW also writes a terminating null;
    // the resize then cuts to what was copied.
    std::wstring s(static_cast<size_t>(n) + 1, L'\0');
    s.resize(static_cast<size_t>(GetWindowTextW(hWnd, &s[0], n + 1)));
    return s;
}

}  // namespace

std::string Utf8(const std::wstring& text) {
    if (text.empty()) return std::string();
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                                      nullptr);
    std::string s(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), &s[0], n, nullptr, nullptr);
    return s;
}

BoxAnswerer::BoxAnswerer(Report report) : m_report(std::move(report)) {
    g_pAnswerer = this;
    m_hHook = SetWindowsHookExW(WH_CBT, &BoxAnswerer::OnCbt, nullptr, GetCurrentThreadId());
}

BoxAnswerer::~BoxAnswerer() {
    if (m_hHook) UnhookWindowsHookEx(m_hHook);
    g_pAnswerer = nullptr;
}

LRESULT CALLBACK BoxAnswerer::OnCbt(int nCode, WPARAM wParam, LPARAM lParam) {
    // At activation a box is complete: its text is set and its buttons exist.
    if (nCode == HCBT_ACTIVATE && g_pAnswerer) {
        HWND hWnd = reinterpret_cast<HWND>(wParam);
        wchar_t cls[16] = L"";
        GetClassNameW(hWnd, cls, 16);
        // Every standard dialog has this class, so the text control's ID is what tells a message
        // box apart.
        if (lstrcmpW(cls, L"#32770") == 0 && GetDlgItem(hWnd, kMessageBoxText)) g_pAnswerer->Answer(hWnd);
    }
    return CallNextHookEx(nullptr, nCode, wParam, lParam);
}

void BoxAnswerer::Answer(HWND hBox) {
    // Activation comes again when the box gets the focus back; answer once.
    if (GetPropW(hBox, L"VelaDemoAnswered")) return;
    SetPropW(hBox, L"VelaDemoAnswered", reinterpret_cast<HANDLE>(1));
    const LRESULT def = SendMessageW(hBox, DM_GETDEFID, 0, 0);
    // The high word says whether the low word holds a default ID.
    const int nId = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK;
    HWND hButton = GetDlgItem(hBox, nId);
    std::wstring button = hButton ? TextOf(hButton) : L"OK";
    // Drops the mnemonic mark: "&Yes" is reported as "Yes".
    button.erase(std::remove(button.begin(), button.end(), L'&'), button.end());
    std::wstring text = TextOf(GetDlgItem(hBox, kMessageBoxText));
    for (wchar_t& c : text)
        if (c == L'\r' || c == L'\n') c = L' ';
    m_strLastText = Utf8(text);
    ++m_nAnswered;
    if (m_report)
        m_report("answered the message box \"" + Utf8(TextOf(hBox)) + "\": \"" + m_strLastText + "\" with " +
                 Utf8(button));
    // Posted, not sent, because the box is still being activated inside the hook.
    PostMessageW(hBox, WM_COMMAND, MAKEWPARAM(nId, BN_CLICKED), reinterpret_cast<LPARAM>(hButton));
}

}  // namespace demo
