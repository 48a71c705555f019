/*
 * Turns a system error number into text and shows it within a message from the string resources.
 */
#include "dialog_base/preset_failure.h"

#include <string>

#include "resources/ids_presets.h"
#include "win/format_message.h"
#include "win/message_box.h"
#include "win/strings.h"

namespace nortw {

namespace {

std::wstring ErrorText(DWORD dwError) {
    wchar_t* pszText = nullptr;
    // The system allocates the buffer and stores its address in pszText, hence the cast and the
    // LocalFree below.
    const DWORD n = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        dwError, 0, reinterpret_cast<wchar_t*>(&pszText), 0, nullptr);
    std::wstring text;
    if (n && pszText) text.assign(pszText, n);
    if (pszText) LocalFree(pszText);
    // System messages usually end in a line break, which would split the surrounding sentence.
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' '))
        text.pop_back();
    // Tested after trimming; error 5 without a text becomes "(5)".
    if (text.empty()) text = L"(" + std::to_wstring(dwError) + L")";
    return text;
}

}  // namespace

void ReportPresetFailure(HWND hOwner, UINT nTextId, DWORD dwError) {
    const std::wstring strPattern = win::LoadTextW(nTextId);
    // If the insert cannot be formatted, the bare pattern is shown.
    const std::wstring strText = win::FormatInserts(strPattern, {ErrorText(dwError)}).value_or(strPattern);
    win::ShowMessageBox(hOwner, strText, IDS_PRESET_ERROR_CAPTION, MB_OK, MB_ICONEXCLAMATION);
}

}  // namespace nortw
