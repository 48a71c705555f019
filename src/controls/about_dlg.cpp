#include "controls/about_dlg.h"

#include <stdio.h>

#include "resources/ids_local.h"
#include "win/strings.h"

namespace {

constexpr char kProductName[] = "Norvane Vela Series TWAIN";
// The version is the product's, not the file's.
constexpr int kVersionMajor = 12;
constexpr int kVersionMinor = 0;
// One line of at most 46 characters; A9 is the copyright sign in code page 1252.
constexpr char kCopyright[] = "\xA9 2026 Norvane. Alle Rechte vorbehalten.";
static_assert(sizeof kCopyright - 1 <= 46, "the copyright fits its line");

}  // namespace

CAbout::CAbout() : Dialog(IDD_ABOUT, nullptr) {}

CAbout::~CAbout() = default;

INT_PTR CAbout::DoModal() {
    return Dialog::DoModal(GetActiveWindow());
}

const char* CAbout::ProductName() {
    return kProductName;
}

const char* CAbout::CopyrightLine() {
    return kCopyright;
}

std::string CAbout::VersionLine() {
    const std::string strFormat = nortw::win::LoadText(IDS_ABOUT_VERSION);
    if (strFormat.empty()) return std::string();
    // The format is the module's own "Version %d.%d".
    char szLine[128];
    const int n = snprintf(szLine, sizeof szLine, strFormat.c_str(), kVersionMajor, kVersionMinor);
    return n > 0 ? std::string(szLine) : std::string();
}

void CAbout::DoDataExchange(nortw::win::DataExchange& dx) {
    dx.Control(IDC_ABOUT_PRODUCT, m_stcProduct);
    dx.Control(IDC_ABOUT_COPYRIGHT, m_stcCopyright);
    dx.Control(IDC_ABOUT_VERSION, m_stcVersion);
}

BOOL CAbout::OnInitDialog() {
    SetWindowTextA(Hwnd(), kProductName);
    m_stcProduct.SetText(std::string(kProductName));
    m_stcCopyright.SetText(std::string(kCopyright));
    m_stcVersion.SetText(VersionLine());
    return TRUE;
}
