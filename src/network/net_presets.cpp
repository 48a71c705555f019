// The network dialog's way of applying a preset key: content type and
// orientation count, the paper size follows the locale for factory presets
// whatever they store, and each list that the preset leaves alone falls back
// to its own default afterwards.
#include <windows.h>

#include <string>

#include "common/registry_names.h"
#include "dialog_base/paper_catalog.h"
#include "dialog_base/preset_registry.h"
#include "dialog_base/preset_rules.h"
#include "network/net_setting_rules.h"
#include "network/twain_net_dlg.h"
#include "resources/ids_network.h"
#include "win/locale_numbers.h"
#include "win/registry_key.h"
#include "win/strings.h"

using nortw::win::ComboBox;

namespace {

// The change handlers are called separately wherever this is used, because a selection set by
// message sends no CBN_SELCHANGE.
void SelectTop(const ComboBox& list) {
    const LRESULT nTop = list.Send(CB_GETTOPINDEX);
    list.SetCurSel(nTop == CB_ERR ? 0 : static_cast<int>(nTop));
}

// Windows gives the paper setting as digits, such as "9" for A4. When the read fails,
// LocalePaperIsA4 gets no value and settles the answer.
bool LocaleUsesA4() {
    char szPaper[16] = "";
    if (!GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_IPAPERSIZE, szPaper, sizeof szPaper))
        return nortw::LocalePaperIsA4(std::nullopt);
    szPaper[sizeof szPaper - 1] = '\0';
    return nortw::LocalePaperIsA4(std::string_view(szPaper));
}

}  // namespace

LONG CTwainNetDlg::ApplyPresetFromKey(HKEY hRoot, const char* pszKeyPath) {
    nortw::win::RegistryKey key;
    // An empty path would open the root itself (Open refuses it).
    const LONG rc = key.Open(hRoot, pszKeyPath ? pszKeyPath : "");
    if (rc != ERROR_SUCCESS) {
        ExchangeData(nortw::win::Direction::ToControls);
        return rc;
    }
    m_bPresetApplied = 0;

    bool bContent = false, bDepth = false, bPaper = false, bOrientation = false;
    int32_t nResolution = 0;
    for (const nortw::PresetValueRead& v : nortw::ReadPresetValues(key)) {
        // A value that does not fit the buffers ends the apply there.
        if (!v.bFits) break;
        const int32_t nValue = static_cast<int32_t>(v.nData);
        switch (nortw::ClassifyPresetValue(v.name)) {
            case nortw::PresetValue::ContentType: {
                // Saving writes the entry's value: it is read back as one.
                // A value no entry holds leaves the list to its default.
                const int nPos = FindValue(m_cbContentType, nValue);
                if (nPos == CB_ERR) break;
                m_cbContentType.SetCurSel(nPos);
                m_nLastContentIndex = nPos;
                OnContentTypeChanged();
                bContent = true;
                break;
            }
            case nortw::PresetValue::Resolution:
                nResolution = nValue;
                break;
            case nortw::PresetValue::ColorDepth: {
                const int nPos = FindValue(m_cbColorDepth, nValue);
                if (nPos == CB_ERR) break;
                m_cbColorDepth.SetCurSel(nPos);
                OnColorDepthListChanged();
                m_nLastColorIndex = nPos;
                bDepth = true;
                break;
            }
            case nortw::PresetValue::PaperSize: {
                // Factory by the group the preset sits in: a user preset of
                // the same name keeps its paper.
                const bool bFactory = nortw::IsFactoryPresetPath(pszKeyPath ? pszKeyPath : "");
                const bool bNotImported =
                    key.ReadDword(nortw::kIsImportedPresetValue).value_or(0) == 0;
                const int32_t nPaper = nortw::NetPresetPaperSize(nValue, bFactory && bNotImported, LocaleUsesA4());
                const int nPos = FindValue(m_cbPaperSize, nPaper);
                if (nPos == CB_ERR) break;
                m_cbPaperSize.SetCurSel(nPos);
                m_nLastPaperIndex = nPos;
                OnPaperListChanged();
                bPaper = true;
                break;
            }
            case nortw::PresetValue::Orientation: {
                const int nPos = FindValue(m_cbOrientation, nValue);
                if (nPos == CB_ERR) break;
                m_cbOrientation.SetCurSel(nPos);
                m_nLastOrientationIndex = nPos;
                OnOrientationChanged();
                bOrientation = true;
                break;
            }
            case nortw::PresetValue::Duplex:
                if (m_chkTwoSided.Hwnd() && m_chkTwoSided.IsEnabled())
                    m_chkTwoSided.SetChecked(nortw::PresetDuplexChecked(nValue));
                break;
            case nortw::PresetValue::Brightness:
                m_nBrightness = m_nLastBrightness =
                    nortw::StoredLevel(nValue, nortw::kBrightnessMin, nortw::kBrightnessMax);
                if (m_sliderBrightness.Hwnd()) m_sliderBrightness.SetPos(m_nBrightness);
                break;
            case nortw::PresetValue::Contrast:
                m_nContrast = m_nLastContrast = nortw::StoredLevel(nValue, nortw::kContrastMin, nortw::kContrastMax);
                if (m_sliderContrast.Hwnd()) m_sliderContrast.SetPos(m_nContrast);
                break;
            default:
                break;
        }
    }
    key.Close();

    if (!bDepth && m_cbColorDepth.Hwnd()) {
        // The second entry; a list of one has only the first.
        const int nDefault = m_cbColorDepth.Count() > 1 ? 1 : 0;
        m_nLastColorIndex = nDefault;
        m_cbColorDepth.SetCurSel(nDefault);
        OnColorDepthListChanged();
    }
    if (m_cbResolution.Hwnd()) {
        const int nPos = FindValue(m_cbResolution, nResolution);
        if (nPos != CB_ERR) {
            m_cbResolution.SetCurSel(nPos);
            m_nLastResolutionIndex = nPos;
        } else {
            const int32_t nLower = nortw::LowerResolutionPosition(ListValues(m_cbResolution), nResolution);
            if (nLower != nortw::kNoPosition) m_cbResolution.SetCurSel(nLower);
        }
        OnResolutionListChanged();
    }
    if (!bContent && m_cbContentType.Hwnd()) {
        SelectTop(m_cbContentType);
        OnContentTypeChanged();
    }
    if (!bPaper && m_cbPaperSize.Hwnd()) {
        // Letter by its text (the search ignores case; the entries show their
        // numbers with the user's decimal separator); a device without it
        // gets the locale's size, then the first entry, as the local dialog
        // does: Send must never hand over no paper size at all.
        const std::wstring strLetter = nortw::win::WithUserDecimalSeparator(nortw::win::LoadTextW(IDS_NET_PAPER_LETTER));
        int nPos = m_cbPaperSize.FindExact(strLetter);
        if (nPos == CB_ERR) nPos = FindValue(m_cbPaperSize, LocaleUsesA4() ? nortw::kPaperA4 : nortw::kPaperLetter);
        if (nPos == CB_ERR && m_cbPaperSize.Count() > 0) nPos = 0;
        m_cbPaperSize.SetCurSel(nPos);
        OnPaperListChanged();
    }
    if (!bOrientation && m_cbOrientation.Hwnd()) {
        SelectTop(m_cbOrientation);
        OnOrientationChanged();
    }

    m_bPresetApplied = 1;
    ExchangeData(nortw::win::Direction::ToControls);
    return ERROR_SUCCESS;
}
