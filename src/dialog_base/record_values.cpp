// Restoring the values the host handed in: each list gets the record's
// value with its change processing, in the order the lists depend on each
// other, and the preset list the name of the preset in force.
#include <string>

#include "common/atl_string.h"
#include "dialog_base/twain_base_dlg.h"
#include "log/log.h"
#include "resources/ids_presets.h"
#include "win/strings.h"

namespace {

std::string RecordPresetName(const char* psz) {
    if (!psz) return std::string();
    const int nLength = nortw::StringLength(psz);
    return nLength > 0 ? std::string(psz, static_cast<size_t>(nLength)) : std::string();
}

}  // namespace

void CTwainBaseDlg::SetDefaultValue() {
    WriteLog("+CTwainBaseDlg::SetDefaultValue()");
    m_nBrightness = m_nLastBrightness = m_settings.nBrightness;
    m_nContrast = m_nLastContrast = m_settings.nContrast;

    // Selected by value, so what the host handed in comes back unchanged
    // whatever the order of lstContentTypes.
    SelectValueAndRemember(m_cbContentType, m_settings.nContentType, m_nLastContentIndex);

    if (m_chkTwoSided.Hwnd()) m_chkTwoSided.SetChecked(m_settings.bTwoSided == 1);

    SelectValueAndRemember(m_cbOrientation, m_settings.nOrientation, m_nLastOrientationIndex);

    SelectColorDepthValue(m_settings.nBitDepth);

    SelectScanSourceValue(m_settings.nScanSource);

    SelectValueAndRemember(m_cbResolution, m_settings.nResolution, m_nLastResolutionIndex);
    SelectValueAndRemember(m_cbPaperSize, m_settings.nPaperSize, m_nLastPaperIndex);

    if (m_cbPreset.Hwnd()) {
        const std::string strName = RecordPresetName(m_settings.strPresetName);
        if (!strName.empty()) {
            // The record's values are already in the controls: the preset
            // itself is not applied again.
            const int nPos = m_cbPreset.FindExact(strName);
            if (nPos != CB_ERR) {
                m_cbPreset.SetCurSel(nPos);
                // The change processing of the values above has left the
                // buttons as for a changed setting; the entry is in force.
                EnablePresetButtonsFor(nPos);
            }
            m_bPresetApplied = 1;
        } else {
            m_cbPreset.SetText(nortw::win::LoadTextW(IDS_PRESET_PLACEHOLDER));
            m_bPresetApplied = 0;
        }
    }

    ExchangeData(nortw::win::Direction::ToControls);
    WriteLog("-CTwainBaseDlg::SetDefaultValue()");
}
