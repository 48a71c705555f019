// Export of the preset in force to a preset file that the user names.
#include <windows.h>

#include <commdlg.h>

#include <string>

#include "dialog_base/name_filter.h"
#include "dialog_base/preset_failure.h"
#include "dialog_base/preset_text.h"
#include "dialog_base/twain_base_dlg.h"
#include "resources/ids_presets.h"
#include "win/handles.h"

namespace {

// The filter in the form "Text|pattern|...||", each bar a NUL for the dialog.
std::string DialogFilter(const char* pszBars) {
    std::string filter = pszBars;
    for (char& c : filter)
        if (c == '|') c = '\0';
    return filter;
}

int FileListValue(const nortw::win::ComboBox& list, int nSelected) {
    const bool bExists = list.Hwnd() != nullptr;
    return nortw::PresetListValue(bExists, bExists && list.CurSel() != CB_ERR, nSelected);
}

}  // namespace

void CTwainBaseDlg::ExportPreset() {
    const std::string strName = m_cbPreset.Hwnd() ? m_cbPreset.Text() : std::string();

    char szFile[MAX_PATH] = "";
    lstrcpynA(szFile, strName.c_str(), sizeof szFile);
    const std::string strFilter = DialogFilter("Preset Files (*.preset)|*.preset||");
    OPENFILENAMEA ofn = {};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = Hwnd();
    ofn.lpstrFilter = strFilter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = szFile;
    ofn.nMaxFile = sizeof szFile;
    ofn.lpstrDefExt = "preset";
    // The host's current folder stays as it was.
    ofn.Flags = OFN_EXPLORER | OFN_ENABLESIZING | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_NOCHANGEDIR;
    if (!GetSaveFileNameA(&ofn)) return;
    m_strExportPath = szFile;

    nortw::PresetFileValues values;
    values.contentType = FileListValue(m_cbContentType, SelectedValue(m_cbContentType));
    values.resolution = FileListValue(m_cbResolution, SelectedValue(m_cbResolution));
    values.colorDepth = FileListValue(m_cbColorDepth, SelectedValue(m_cbColorDepth));
    values.paperSize = FileListValue(m_cbPaperSize, SelectedValue(m_cbPaperSize));
    values.orientation = FileListValue(m_cbOrientation, SelectedValue(m_cbOrientation));
    values.brightness = m_nBrightness;
    values.contrast = m_nContrast;
    values.duplex = nortw::PresetDuplexValue(m_chkTwoSided.Hwnd() != nullptr,
                                             m_chkTwoSided.Hwnd() && m_chkTwoSided.IsEnabled(),
                                             m_chkTwoSided.Hwnd() && m_chkTwoSided.IsChecked());
    values.scanSource = FileListValue(m_cbScanSource, SelectedValue(m_cbScanSource));

    // A new file each time, written in one piece: exactly what profile writes
    // into a file just emptied leave, with no older section left behind. The
    // section name is trimmed as the profile functions trim it.
    const std::string strText = nortw::PresetFileText(nortw::TrimName(strName), values);
    nortw::win::FileHandle file(CreateFileA(m_strExportPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                            FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        nortw::ReportPresetFailure(Hwnd(), IDS_PRESET_EXPORT_FAILED, GetLastError());
        return;
    }
    DWORD dwWritten = 0;
    DWORD dwError = ERROR_SUCCESS;
    if (!WriteFile(file.get(), strText.data(), static_cast<DWORD>(strText.size()), &dwWritten, nullptr) ||
        !FlushFileBuffers(file.get()))
        dwError = GetLastError();
    else if (dwWritten != strText.size())
        dwError = ERROR_DISK_FULL;  // a short write without an error
    if (dwError != ERROR_SUCCESS) {
        // Part of a preset is no preset: the file goes rather than stay
        // behind looking like an export.
        file.reset();
        DeleteFileA(m_strExportPath.c_str());
        nortw::ReportPresetFailure(Hwnd(), IDS_PRESET_EXPORT_FAILED, dwError);
    }
}
