#include "win/strings.h"

#include "win/module.h"

namespace nortw::win {

std::wstring LoadTextW(UINT nId) {
    // With a buffer size of 0 LoadStringW hands out a pointer into the
    // resource itself, which is not NUL-terminated; the length is returned.
    const wchar_t* pText = nullptr;
    const int nLen = LoadStringW(ModuleInstance(), nId, reinterpret_cast<LPWSTR>(&pText), 0);
    if (nLen <= 0 || !pText) return std::wstring();
    return std::wstring(pText, static_cast<size_t>(nLen));
}

std::string LoadText(UINT nId) {
    return Narrow(LoadTextW(nId));
}

std::string LoadTextUtf8(UINT nId) {
    return ToUtf8(LoadTextW(nId));
}

namespace {

std::wstring ToWide(UINT nCodePage, const std::string& str) {
    if (str.empty()) return std::wstring();
    // The first call only measures. With the length given, no terminator is counted and a NUL
    // inside the text is converted like other characters.
    const int nLen = MultiByteToWideChar(nCodePage, 0, str.data(), static_cast<int>(str.size()), nullptr, 0);
    if (nLen <= 0) return std::wstring();
    std::wstring out(static_cast<size_t>(nLen), L'\0');
    MultiByteToWideChar(nCodePage, 0, str.data(), static_cast<int>(str.size()), &out[0], nLen);
    return out;
}

std::string FromWide(UINT nCodePage, const std::wstring& str) {
    if (str.empty()) return std::string();
    // CP_UTF8 requires the last two arguments to be null. The byte count can exceed the character
    // count: U+00E4 alone takes 2 bytes in UTF-8.
    const int nLen = WideCharToMultiByte(nCodePage, 0, str.data(), static_cast<int>(str.size()), nullptr, 0,
                                         nullptr, nullptr);
    if (nLen <= 0) return std::string();
    std::string out(static_cast<size_t>(nLen), '\0');
    WideCharToMultiByte(nCodePage, 0, str.data(), static_cast<int>(str.size()), &out[0], nLen, nullptr, nullptr);
    return out;
}

}  // namespace

std::wstring Widen(const std::string& str) {
    return ToWide(CP_ACP, str);
}

std::string Narrow(const std::wstring& str) {
    return FromWide(CP_ACP, str);
}

bool FitsAnsiCodePage(const std::wstring& str) {
    return Widen(Narrow(str)) == str;
}

std::wstring FromCodePage1252(const std::string& str) {
    return ToWide(1252, str);
}

std::wstring FromUtf8(const std::string& str) {
    return ToWide(CP_UTF8, str);
}

std::string ToUtf8(const std::wstring& str) {
    return FromWide(CP_UTF8, str);
}

}  // namespace nortw::win
