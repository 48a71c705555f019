// A private world for one test program: its own HKEY_CURRENT_USER and
// HKEY_LOCAL_MACHINE (RegOverridePredefKey, which the module's registry calls
// in this process follow) and its own temporary folder (TMP and TEMP), so
// test programs can run side by side in one Wine prefix although the
// module's key names and its log file name are fixed.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace harness {

// The module's keys, below HKCU and HKLM.
constexpr char kVendorKey[] = "SOFTWARE\\Norvane";
constexpr char kProductKey[] = "SOFTWARE\\Norvane\\Vela Series\\Scan\\TWAIN";
constexpr char kLoggerKey[] = "SOFTWARE\\Norvane\\Vela Series\\Scan\\TWAIN\\Logger";

// Sets the private registry roots and temporary folder up on the first call;
// later calls do nothing. Everything below calls it first. Undone when the
// program exits.
void IsolateProcess();
// The private temporary folder, ending with a backslash (what GetTempPathA
// now reports in this process).
std::string TempDir();

// Removes SOFTWARE\Norvane under both roots.
void ResetModuleKeys();

// The log switch: "StartLog" under HKLM ...\Logger.
void SetLogSwitch(DWORD dwValue);
// Any type and size, to test values the module must refuse.
void SetLogSwitchRaw(DWORD dwType, const void* pData, DWORD cbData);
void DeleteLogSwitchValue();
void DeleteLoggerKey();

// The log file: VelaTwain.log in the temporary folder.
std::string LogPath();
bool LogExists();
void DeleteLog();
// The file's bytes; empty when it does not exist.
std::string ReadLog();
// The lines without their CR LF; a last line without CR LF is kept as is.
std::vector<std::string> LogLines();
// The caller's text of a log line (what follows the stamp and four spaces);
// empty when the line has no stamp.
std::string LogLineText(const std::string& strLine);
// The texts of all lines, in order.
std::vector<std::string> LogTexts();

// Registry helpers for tests (keys are created as needed on writing).
bool RegWriteString(HKEY hRoot, const std::string& strKey, const char* pszName, const std::string& strValue);
bool RegWriteDword(HKEY hRoot, const std::string& strKey, const char* pszName, DWORD dwValue);
bool RegReadString(HKEY hRoot, const std::string& strKey, const char* pszName, std::string* pValue);
bool RegReadDword(HKEY hRoot, const std::string& strKey, const char* pszName, DWORD* pValue);
bool RegKeyExists(HKEY hRoot, const std::string& strKey);
bool RegDeleteKeyTree(HKEY hRoot, const std::string& strKey);
std::vector<std::string> RegSubkeys(HKEY hRoot, const std::string& strKey);
std::vector<std::string> RegValueNames(HKEY hRoot, const std::string& strKey);

// True when a directory entry of this name exists and is a reparse point
// (Wine 8 accepts CreateSymbolicLink but makes no link).
bool IsReparsePoint(const std::string& strPath);

// Text conversions for comparing window texts with UTF-8 literals.
std::string Utf8(const std::wstring& s);
std::wstring Wide(const std::string& strUtf8);

}  // namespace harness
