#include "controls/about_dlg.h"

#include <wchar.h>

#include "resources/ids_local.h"
#include "win/strings.h"

namespace {

constexpr char kProductName[] = "Norvane Vela Series TWAIN";
// The version is the product's, not the file's.
constexpr int kVersionMajor = 12;
constexpr int kVersionMinor = 0;
// One line of at most 46 characters.
constexpr wchar_t kCopyright[] = L"\u00A9 2026 Norvane. Alle Rechte vorbehalten.";
// sizeof counts the terminating null, which the - 1 takes off again.
static_assert(sizeof kCopyright / sizeof kCopyright[0] - 1 <= 46, "the copyright fits its line");

}  // namespace

CAbout::CAbout() : Dialog(IDD_ABOUT, nullptr) {}

CAbout::~CAbout() = default;

INT_PTR CAbout::DoModal() {
    return Dialog::DoModal(GetActiveWindow());
}

const char* CAbout::ProductName() {
    return kProductName;
}

const wchar_t* CAbout::CopyrightLine() {
    return kCopyright;
}

std::wstring CAbout::VersionLine() {
    const std::wstring strFormat = nortw::win::LoadTextW(IDS_ABOUT_VERSION);
    if (strFormat.empty()) return std::wstring();
    // The format is the module's own "Version %d.%d".
    wchar_t szLine[128];
    // With that format the line reads "Version 12.0". A result that does not fit the buffer makes
    // swprintf return a negative number, and the caller gets an empty string.
    const int n = swprintf(szLine, sizeof szLine / sizeof szLine[0], strFormat.c_str(), kVersionMajor,
                           kVersionMinor);
    return n > 0 ? std::wstring(szLine) : std::wstring();
}

void CAbout::DoDataExchange(nortw::win::DataExchange& dx) {
    dx.Control(IDC_ABOUT_PRODUCT, m_stcProduct);
    dx.Control(IDC_ABOUT_COPYRIGHT, m_stcCopyright);
    dx.Control(IDC_ABOUT_VERSION, m_stcVersion);
}

BOOL CAbout::OnInitDialog() {
    // The end pointer stops before the terminating null, so the null does not become part of the
    // string.
    const std::wstring strProduct(kProductName, kProductName + sizeof kProductName - 1);  // ASCII
    SetWindowTextW(Hwnd(), strProduct.c_str());
    m_stcProduct.SetText(strProduct);
    m_stcCopyright.SetText(std::wstring(kCopyright));
    m_stcVersion.SetText(VersionLine());
    return TRUE;
}
