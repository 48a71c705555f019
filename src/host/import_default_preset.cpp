// Installs a preset file as "UserPresets.ini" in the module's own folder: a
// line-by-line copy with CR LF line ends. Nothing reads either file here.
#include "host/import_default_preset.h"

#include <windows.h>

#include <string>

#include "dialog_base/preset_text.h"
#include "log/log.h"
#include "win/handles.h"
#include "win/module.h"

namespace nortw {

namespace {

constexpr char kDestinationName[] = "UserPresets.ini";

// The module's folder with its trailing backslash and the file name; empty
// when the module's own name does not fit its 260 characters.
std::string DestinationPath() {
    char szModule[MAX_PATH];
    const DWORD n = GetModuleFileNameA(win::ModuleInstance(), szModule, sizeof szModule);
    if (n == 0 || n >= sizeof szModule) return std::string();
    std::string path(szModule, n);
    const size_t nSlash = path.rfind('\\');
    path.resize(nSlash == std::string::npos ? 0 : nSlash + 1);
    return path + kDestinationName;
}

void LogOpenFailure(const char* pszSource) {
    std::string line = "-ImportDefaultPreset(): Could not open FILE ";
    line += '\\';
    line += pszSource ? pszSource : "(null)";
    WriteLog(line.c_str());
}

bool SameFile(HANDLE a, HANDLE b) {
    BY_HANDLE_FILE_INFORMATION ia, ib;
    if (!GetFileInformationByHandle(a, &ia) || !GetFileInformationByHandle(b, &ib)) return false;
    return ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber && ia.nFileIndexHigh == ib.nFileIndexHigh &&
           ia.nFileIndexLow == ib.nFileIndexLow;
}

void WriteAll(HANDLE hFile, std::string_view text) {
    // Write errors do not change the result.
    while (!text.empty()) {
        DWORD dwWritten = 0;
        if (!WriteFile(hFile, text.data(), static_cast<DWORD>(text.size()), &dwWritten, nullptr) ||
            dwWritten == 0)
            return;
        text.remove_prefix(dwWritten);
    }
}

size_t ReadSome(HANDLE hFile, char* pBuffer, size_t nCapacity) {
    DWORD dwRead = 0;
    if (!ReadFile(hFile, pBuffer, static_cast<DWORD>(nCapacity), &dwRead, nullptr)) return 0;
    return dwRead;
}

}  // namespace

int ImportDefaultPresetFile(const char* pszSource) {
    WriteLog("+ImportDefaultPreset()");
    const std::string strDestination = DestinationPath();

    win::FileHandle source;
    if (pszSource && *pszSource)
        source.reset(CreateFileA(pszSource, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!source) {
        // An earlier UserPresets.ini stays as it was.
        LogOpenFailure(pszSource);
        return 0;
    }

    // Opened without truncating first: a source that is the destination
    // itself must be read before it is overwritten.
    win::FileHandle destination;
    if (!strDestination.empty())
        destination.reset(CreateFileA(strDestination.c_str(), GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!destination) {
        LogOpenFailure(pszSource);
        return 0;
    }

    const auto read = [&source](char* pBuffer, size_t nCapacity) {
        return ReadSome(source.get(), pBuffer, nCapacity);
    };
    if (SameFile(source.get(), destination.get())) {
        std::string text;
        CopyPresetLines(read, [&text](std::string_view piece) { text.append(piece); });
        SetFilePointer(destination.get(), 0, nullptr, FILE_BEGIN);
        SetEndOfFile(destination.get());
        WriteAll(destination.get(), text);
    } else {
        SetEndOfFile(destination.get());
        // Each line goes to the file as soon as it is complete.
        CopyPresetLines(read, [&destination](std::string_view piece) { WriteAll(destination.get(), piece); });
    }

    source.reset();
    destination.reset();
    WriteLog("-ImportDefaultPreset()");
    return 1;
}

}  // namespace nortw
