// CAbout: the modal information box of the local scan dialog's Info button:
// product name, version and the maker's copyright.
#pragma once

#include <windows.h>

#include <string>

#include "win/controls.h"
#include "win/dialog.h"

class CAbout : public nortw::win::Dialog {
public:
    CAbout();
    ~CAbout() override;

    // Modal run without a parent: the owner is the calling thread's active
    // window, which stays disabled meanwhile. IDOK through the button,
    // IDCANCEL through Escape or the close box.
    INT_PTR DoModal();

    // "Norvane Vela Series TWAIN", also the window title.
    static const char* ProductName();
    // String 5001 formatted with the fixed version 12.0; empty when the
    // string is missing.
    static std::wstring VersionLine();
    static const wchar_t* CopyrightLine();

protected:
    void DoDataExchange(nortw::win::DataExchange& dx) override;
    BOOL OnInitDialog() override;

public:
    nortw::win::Static m_stcProduct;
    nortw::win::Static m_stcCopyright;
    nortw::win::Static m_stcVersion;
};
