// Installs a preset file as "UserPresets.ini" in the module's own folder: a
// line-by-line copy with CR LF line ends, put in place in one step and only
// when the whole source was read and written. Nothing reads either file here.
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

// The destination is replaced, never written through: a name that is a link
// (a reparse point or a second name of another file) would carry the write
// to wherever it points.
bool DestinationIsPlain(const std::string& strDestination) {
    // The directory entry itself, as a link is listed, not what it points to.
    WIN32_FIND_DATAA entry;
    HANDLE hFind = FindFirstFileA(strDestination.c_str(), &entry);
    if (hFind == INVALID_HANDLE_VALUE) return true;  // no file yet
    FindClose(hFind);
    if (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) return false;
    if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return true;  // the replacement fails on its own
    win::FileHandle file(CreateFileA(strDestination.c_str(), FILE_READ_ATTRIBUTES,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                     FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    BY_HANDLE_FILE_INFORMATION info;
    if (!file || !GetFileInformationByHandle(file.get(), &info)) return false;
    return !(info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) && info.nNumberOfLinks <= 1;
}

// False when the text could not be written whole.
bool WriteAll(HANDLE hFile, std::string_view text) {
    while (!text.empty()) {
        DWORD dwWritten = 0;
        if (!WriteFile(hFile, text.data(), static_cast<DWORD>(text.size()), &dwWritten, nullptr) ||
            dwWritten == 0)
            return false;
        text.remove_prefix(dwWritten);
    }
    return true;
}

// The source as read so far: a read error ends the copy as the end of the
// file would, so it is remembered apart.
struct SourceReader {
    HANDLE hFile;
    unsigned long long nRead = 0;
    bool bFailed = false;

    size_t operator()(char* pBuffer, size_t nCapacity) {
        DWORD dwRead = 0;
        if (!ReadFile(hFile, pBuffer, static_cast<DWORD>(nCapacity), &dwRead, nullptr)) {
            bFailed = true;
            return 0;
        }
        nRead += dwRead;
        return dwRead;
    }
};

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

    // Only a file on disk: the first read of a pipe, a console or a device
    // would hold the caller's thread for as long as nobody writes to it.
    if (GetFileType(source.get()) != FILE_TYPE_DISK) {
        WriteLog("ImportDefaultPreset() -> the source is not a file on disk");
        LogOpenFailure(pszSource);
        return 0;
    }
    if (strDestination.empty() || !DestinationIsPlain(strDestination)) {
        if (!strDestination.empty()) WriteLog("ImportDefaultPreset() -> UserPresets.ini is not a plain file");
        LogOpenFailure(pszSource);
        return 0;
    }

    // Written beside the destination and moved over it in one step: a reader
    // sees the old file or the new one, never half of it. The source may be
    // the destination itself; it is read whole before anything replaces it.
    const std::string strFolder = strDestination.substr(0, strDestination.rfind('\\') + 1);
    char szTemp[MAX_PATH];
    if (!GetTempFileNameA(strFolder.c_str(), "nup", 0, szTemp)) {
        LogOpenFailure(pszSource);
        return 0;
    }
    // The size when the copy starts: a source that ends before it (cut
    // short or gone while read) gave only part of itself.
    LARGE_INTEGER nSize = {};
    if (!GetFileSizeEx(source.get(), &nSize)) nSize.QuadPart = 0;
    SourceReader reader{source.get()};
    bool bWritten = true;
    {
        win::FileHandle temp(CreateFileA(szTemp, GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING,
                                         FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!temp) {
            DeleteFileA(szTemp);
            LogOpenFailure(pszSource);
            return 0;
        }
        CopyPresetLines([&reader](char* pBuffer, size_t nCapacity) { return reader(pBuffer, nCapacity); },
                        [&temp, &bWritten](std::string_view piece) {
                            if (bWritten) bWritten = WriteAll(temp.get(), piece);
                        });
        if (bWritten) bWritten = FlushFileBuffers(temp.get()) != FALSE;
    }
    source.reset();
    // Half a file never replaces the earlier one.
    if (reader.bFailed || reader.nRead < static_cast<unsigned long long>(nSize.QuadPart) || !bWritten) {
        DeleteFileA(szTemp);
        WriteLog(bWritten ? "ImportDefaultPreset() -> the source could not be read to its end"
                          : "ImportDefaultPreset() -> UserPresets.ini could not be written");
        LogOpenFailure(pszSource);
        return 0;
    }
    if (!MoveFileExA(szTemp, strDestination.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileA(szTemp);
        LogOpenFailure(pszSource);
        return 0;
    }
    WriteLog("-ImportDefaultPreset()");
    return 1;
}

}  // namespace nortw
