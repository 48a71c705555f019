// The demo host's unattended tour, run as a user runs it: the image it
// writes has the size of the selection at the chosen resolution and depth.
#include <windows.h>

#include <gtest/gtest.h>
#include <ctype.h>
#include <stdio.h>
#include <string.h>

#include <string>

namespace {

std::string ProgramDir() {
    char path[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string s(path);
    return s.substr(0, s.find_last_of('\\') + 1);
}

std::string FreshFolder() {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    std::string dir = std::string(temp) + "vela-demo-tour-" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(dir.c_str(), nullptr);
    for (const char* f : {"\\scan-0001.bmp", "\\scan-0001.txt", "\\scan-0002.bmp", "\\scan-0002.txt"})
        DeleteFileA((dir + f).c_str());
    return dir;
}

// A demo that has not ended after three minutes is stopped: left running,
// its windows would stand in the way of the programs that come after it.
DWORD RunDemo(const std::string& args) {
    std::string cmd = "\"" + ProgramDir() + "vela-demo.exe\" " + args;
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessA(nullptr, &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return 0xFFFFFFFF;
    if (WaitForSingleObject(pi.hProcess, 180000) != WAIT_OBJECT_0) {
        TerminateProcess(pi.hProcess, 0xFFFFFFFD);
        WaitForSingleObject(pi.hProcess, 10000);
    }
    DWORD code = 0xFFFFFFFE;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return code;
}

struct Settings {
    int resolution = 0, bitdepth = 0, left = 0, top = 0, right = 0, bottom = 0;
};

bool ReadSettings(const std::string& path, Settings* s) {
    FILE* f = fopen(path.c_str(), "r");
    if (!f) return false;
    int paper, source, duplex, brightness, contrast;
    const int n = fscanf(f, "resolution=%d bitdepth=%d paper=%d source=%d duplex=%d brightness=%d contrast=%d area=%d,%d,%d,%d",
                         &s->resolution, &s->bitdepth, &paper, &source, &duplex, &brightness, &contrast, &s->left,
                         &s->top, &s->right, &s->bottom);
    fclose(f);
    return n == 11;
}

TEST(DemoTour, WritesTheSelectedAreaAtTheChosenResolutionAndDepth) {
    const std::string dir = FreshFolder();
    ASSERT_EQ(RunDemo("--tour --no-shots --step-ms 40 --out \"" + dir + "\""), 0u);

    Settings s;
    ASSERT_TRUE(ReadSettings(dir + "\\scan-0001.txt", &s));
    // The tour drags a selection, so the area is neither empty nor the page.
    EXPECT_GT(s.right - s.left, 0);
    EXPECT_GT(s.bottom - s.top, 0);
    EXPECT_EQ(s.bitdepth, 24);

    FILE* f = fopen((dir + "\\scan-0001.bmp").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    BITMAPFILEHEADER fh{};
    BITMAPINFOHEADER bi{};
    ASSERT_EQ(fread(&fh, sizeof fh, 1, f), 1u);
    ASSERT_EQ(fread(&bi, sizeof bi, 1, f), 1u);
    fseek(f, 0, SEEK_END);
    const long size = ftell(f);
    fclose(f);

    EXPECT_EQ(fh.bfType, 0x4D42);
    EXPECT_EQ(bi.biWidth, s.right - s.left);
    EXPECT_EQ(bi.biHeight, s.bottom - s.top);
    EXPECT_EQ(bi.biBitCount, s.bitdepth);
    EXPECT_EQ(bi.biXPelsPerMeter, static_cast<LONG>(s.resolution / 0.0254 + 0.5));
    const long stride = ((bi.biWidth * bi.biBitCount + 31) / 32) * 4;
    EXPECT_EQ(size, static_cast<long>(fh.bfOffBits) + stride * bi.biHeight);
}

// Shown modally, the dialog's own loop runs inside ShowUI: the host closes
// the window from the close callback and destroys the interface object only
// once ShowUI has returned.
TEST(DemoTour, TheModalDialogScansAndClosesToo) {
    const std::string dir = FreshFolder();
    ASSERT_EQ(RunDemo("--modal --tour --no-shots --step-ms 40 --out \"" + dir + "\""), 0u);
    Settings s;
    EXPECT_TRUE(ReadSettings(dir + "\\scan-0001.txt", &s));
}

// The profile name at the end of a network scan's settings line.
std::string ProfileOf(const std::string& path) {
    FILE* f = fopen(path.c_str(), "r");
    if (!f) return "<no file>";
    char line[1024] = "";
    const bool bRead = fgets(line, sizeof line, f) != nullptr;
    fclose(f);
    const char* p = bRead ? strstr(line, " profile=\"") : nullptr;
    if (!p) return "<no profile>";
    std::string name(p + 10);
    const size_t nEnd = name.rfind('"');
    return nEnd == std::string::npos ? "<unterminated>" : name.substr(0, nEnd);
}

// The network tour opens the settings panel and applies a preset; with a
// device that does not answer it passes the failure dialog first.
TEST(DemoTour, TheNetworkTourReachesItsEnd) {
    EXPECT_EQ(RunDemo("--network --open-fails --tour --no-shots"), 0u);

    // Its Send part ends with the page of the PRISM device, whose profile
    // is the account name's first eight letters (the device does not hold
    // them), after a page of an ordinary device under user and profile name.
    const std::string dir = FreshFolder();
    ASSERT_EQ(RunDemo("--network --tour --no-shots --step-ms 40 --out \"" + dir + "\""), 0u);
    char szUser[257] = "";
    DWORD nUser = sizeof szUser;
    ASSERT_TRUE(GetUserNameA(szUser, &nUser));
    // Names keep letters, digits, blank, hyphen, full stop and what lies
    // above ASCII.
    std::string strUser;
    for (const char* p = szUser; *p; ++p)
        if (isalnum(static_cast<unsigned char>(*p)) || strchr(" -.", *p) || static_cast<unsigned char>(*p) > 0x7F)
            strUser += *p;
    EXPECT_EQ(ProfileOf(dir + "\\scan-0001.txt").rfind(strUser + ":", 0), 0u) << ProfileOf(dir + "\\scan-0001.txt");
    EXPECT_EQ(ProfileOf(dir + "\\scan-0002.txt"), strUser.substr(0, 8));

    Settings s;
    ASSERT_TRUE(ReadSettings(dir + "\\scan-0002.txt", &s));
    FILE* f = fopen((dir + "\\scan-0002.bmp").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    BITMAPFILEHEADER fh{};
    BITMAPINFOHEADER bi{};
    ASSERT_EQ(fread(&fh, sizeof fh, 1, f), 1u);
    ASSERT_EQ(fread(&bi, sizeof bi, 1, f), 1u);
    fclose(f);
    EXPECT_EQ(fh.bfType, 0x4D42);
    // A whole page at the profile's resolution and depth.
    EXPECT_EQ(bi.biWidth, s.right - s.left);
    EXPECT_EQ(bi.biHeight, s.bottom - s.top);
    EXPECT_GT(bi.biWidth, 0);
    EXPECT_EQ(bi.biBitCount, s.bitdepth);
    EXPECT_EQ(bi.biXPelsPerMeter, static_cast<LONG>(s.resolution / 0.0254 + 0.5));
}

// Both programs that show our dialogs declare per-monitor DPI awareness (v2,
// with v1 for systems before it) in their manifests.
TEST(DemoTour, TheDemoAndTheTwainAppDeclarePerMonitorDpiAwareness) {
    for (const char* pszProgram : {"vela-demo.exe", "vela-twain-app.exe"}) {
        SCOPED_TRACE(pszProgram);
        HMODULE h = LoadLibraryExA((ProgramDir() + pszProgram).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(h, nullptr);
        HRSRC hRes = FindResourceA(h, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));
        ASSERT_NE(hRes, nullptr);
        const char* pData = static_cast<const char*>(LockResource(LoadResource(h, hRes)));
        ASSERT_NE(pData, nullptr);
        const std::string strManifest(pData, SizeofResource(h, hRes));
        EXPECT_NE(strManifest.find(">PerMonitorV2, PerMonitor</dpiAwareness>"), std::string::npos);
        EXPECT_NE(strManifest.find(">true/pm</dpiAware>"), std::string::npos);
        FreeLibrary(h);
    }
}

}  // namespace
