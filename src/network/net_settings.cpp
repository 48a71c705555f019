// The network dialog's setting lists: content type, orientation, both sides,
// resolution limits, colour depth and paper from the record and the device,
// the change processing of each list, the settings summary and restoring the
// values handed in. Which entries a list gets is decided in
// net_setting_rules.h.
#include <string>
#include <vector>

#include "common/host_list.h"
#include "controls/slider_value_label.h"
#include "dialog_base/list_fill.h"
#include "log/log.h"
#include "network/net_setting_rules.h"
#include "network/twain_net_dlg.h"
#include "resources/ids_network.h"
#include "resources/ids_presets.h"
#include "win/locale_numbers.h"
#include "win/strings.h"

using nortw::win::ComboBox;

namespace {

template <class T>
std::vector<T> ToVector(const NorList<T>& list) {
    // A copy, so the result stays valid after a host-filled list goes back to the device.
    std::vector<T> v;
    nortw::ListForEach(list, [&v](const T& x) { v.push_back(x); });
    return v;
}

// The entry at the list's top index (the first one after filling).
void SelectTop(const ComboBox& list) {
    const LRESULT nTop = list.Send(CB_GETTOPINDEX);
    list.SetCurSel(nTop == CB_ERR ? 0 : static_cast<int>(nTop));
}

// An entry's text as UTF-16, so the summary shows it unchanged.
std::wstring EntryTextW(const ComboBox& list, int nIndex) {
    // UpdateSummary passes the current selection even when it is CB_ERR. The list then answers
    // CB_ERR here too, and the summary becomes empty.
    const LRESULT n = SendMessageW(list.Hwnd(), CB_GETLBTEXTLEN, static_cast<WPARAM>(nIndex), 0);
    if (n == CB_ERR || n <= 0) return std::wstring();
    // One more for the NUL that CB_GETLBTEXT writes. The reported length may exceed the real one,
    // so the string is cut afterwards to what was copied.
    std::wstring s(static_cast<size_t>(n) + 1, L'\0');
    const LRESULT nGot =
        SendMessageW(list.Hwnd(), CB_GETLBTEXT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(&s[0]));
    s.resize(nGot > 0 ? static_cast<size_t>(nGot) : 0);
    return s;
}

// Appends entries as UTF-16: from their string resource where they have one,
// its numbers with the user's decimal separator.
void AppendEntriesW(const ComboBox& list, const std::vector<nortw::ListEntry>& entries) {
    for (const nortw::ListEntry& e : entries) {
        std::wstring strText =
            e.nTextId ? nortw::win::WithUserDecimalSeparator(nortw::win::LoadTextW(e.nTextId)) : std::wstring();
        if (strText.empty()) strText = nortw::win::Widen(e.strText);
        const LRESULT nIndex =
            SendMessageW(list.Hwnd(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(strText.c_str()));
        if (nIndex >= 0) list.SetValue(static_cast<int>(nIndex), static_cast<DWORD_PTR>(static_cast<uint32_t>(e.nValue)));
    }
}

}  // namespace

// SetDefaultValue comes last because it writes the summaries from the current selections, so the
// lists must have their entries by then.
void CTwainNetDlg::FillSettingLists() {
    const QuietLists quiet{m_cbContentType.Hwnd(), m_cbOrientation.Hwnd(), m_cbPaperSize.Hwnd(),
                           m_cbColorDepth.Hwnd(), m_cbResolution.Hwnd(), m_cbPreset.Hwnd()};
    FillContentTypeList();
    FillOrientationList();
    UpdateTwoSidedState();
    BuildDefaultProfileName();
    SetUserName();
    CTwainBaseDlg::FillSettingLists();
    SetDefaultValue();
}

void CTwainNetDlg::FillContentTypeList() {
    if (!m_cbContentType.Hwnd()) return;
    // AppendEntriesW only adds, so a refill has to start from an empty list.
    EmptyList(m_cbContentType);
    AppendEntriesW(m_cbContentType, nortw::NetContentTypeEntries(ToVector(m_settings.lstContentTypes)));
    SelectTop(m_cbContentType);
}

void CTwainNetDlg::FillOrientationList() {
    ScanDevice* pDevice = m_settings.pDevice;
    const int nFamily = pDevice ? pDevice->GetDeviceFamily() : 0;
    const bool bPrism = nFamily == nortw::kFamilyPrism;
    // Undoes the disabling below when a PRISM device is replaced by another. Without a device the
    // family is 0 and both orientations are offered.
    if (!bPrism) EnableOrientation(true);
    if (m_cbOrientation.Hwnd()) {
        EmptyList(m_cbOrientation);
        AppendEntriesW(m_cbOrientation, nortw::NetOrientationEntries(nFamily));
        SelectTop(m_cbOrientation);
    }
    if (bPrism) EnableOrientation(false);
}

void CTwainNetDlg::EnableOrientation(bool bEnable) {
    if (HWND hList = Item(IDC_NET_ORIENTATION)) EnableWindow(hList, bEnable ? TRUE : FALSE);
    if (HWND hLabel = Item(IDC_NET_ORIENTATION_LABEL)) EnableWindow(hLabel, bEnable ? TRUE : FALSE);
}

void CTwainNetDlg::UpdateTwoSidedState() {
    // The device's answer replaces the flag in the record; without a device the record's own flag
    // decides. Send and the presets then go by whether the box is enabled.
    if (ScanDevice* pDevice = m_settings.pDevice) m_settings.bTwoSidedCapable = pDevice->CanScanTwoSided() ? 1 : 0;
    EnableControl(IDC_NET_TWO_SIDED, m_settings.bTwoSidedCapable != 0 ? TRUE : FALSE);
}

void CTwainNetDlg::SetResolutionLimits() {
    // The base class comes first so that the device can write over its limits. Without a device
    // they stand.
    CTwainBaseDlg::SetResolutionLimits();
    ScanDevice* pDevice = m_settings.pDevice;
    if (!pDevice) return;
    for (int i = 0; i < 3; ++i) pDevice->GetMaxResolution(i, &m_nMaxResolution[i]);
}

void CTwainNetDlg::FillColorDepthList() {
    if (!m_cbColorDepth.Hwnd()) return;
    EmptyList(m_cbColorDepth);
    ScanDevice* pDevice = m_settings.pDevice;
    const bool bColor = pDevice ? pDevice->CanScanColor() : true;
    AppendEntriesW(m_cbColorDepth,
                   nortw::NetColorDepthEntries(ToVector(m_settings.lstBitDepths), pDevice != nullptr, bColor));
    SelectTop(m_cbColorDepth);
    // The remembered position must follow the refill, as the old one refers to entries that are
    // gone.
    m_nLastColorIndex = m_cbColorDepth.CurSel();
}

void CTwainNetDlg::FillPaperList() {
    if (!m_cbPaperSize.Hwnd()) return;
    EmptyList(m_cbPaperSize);
    nortw::HostFilledList<int32_t> codes;
    ScanDevice* pDevice = m_settings.pDevice;
    // The record's codes are used only when the device gives no answer. A device that succeeds
    // without a known size leaves the list empty, and its sizes are released only after a
    // successful call.
    if (pDevice && codes.IsMade() && pDevice->GetPaperSizes(codes.get(), 1)) {
        FillPaperListFromCodes(ToVector(*codes));
        pDevice->ReleasePaperSizes(codes.get());
    } else {
        FillPaperListFromCapabilities();
    }
}

// Despite the method's name these are catalogue indexes, so they are looked up without the
// conversion that the record's codes need.
void CTwainNetDlg::FillPaperListFromCodes(std::vector<int32_t> indexes) {
    AppendEntriesW(m_cbPaperSize, nortw::NetPaperEntriesFromIndexes(indexes));
}

void CTwainNetDlg::FillPaperListFromCapabilities() {
    if (!m_cbPaperSize.Hwnd()) return;
    AppendEntriesW(m_cbPaperSize, nortw::NetPaperEntriesFromCodes(ToVector(m_settings.lstPaperSizes)));
}

// --- Change processing --------------------------------------------------------

void CTwainNetDlg::DetachFromPreset() {
    // Acts once per applied preset: clearing m_bPresetApplied makes further calls return here
    // until a preset is applied again.
    if (!m_bPresetApplied || !m_bSettingsTouched) return;
    m_bPresetApplied = 0;
    if (m_cbPreset.Hwnd()) m_cbPreset.SetText(nortw::win::LoadTextW(IDS_PRESET_PLACEHOLDER));
    EnableControl(IDC_NET_DELETE, FALSE);
    EnableControl(IDC_NET_EXPORT, FALSE);
}

// The remembered position tells a real change from choosing the same entry again. With 0
// remembered, choosing 2 sets m_bSettingsTouched and remembers 2; choosing 2 once more clears the
// flag. It has to be set before DetachFromPreset reads it.
void CTwainNetDlg::OnContentTypeChanged() {
    const int nPos = m_cbContentType.CurSel();
    if (nPos == m_nLastContentIndex) {
        m_bSettingsTouched = 0;
    } else {
        m_bSettingsTouched = 1;
        m_nLastContentIndex = nPos;
    }
    UpdateSummary(IDC_NET_CONTENT_SUMMARY);
    DetachFromPreset();
}

void CTwainNetDlg::OnResolutionListChanged() {
    if (m_cbResolution.CurSel() == CB_ERR) return;
    UpdateSummary(IDC_NET_RESOLUTION_SUMMARY);
    OnResolutionChanged();
}

void CTwainNetDlg::OnColorDepthListChanged() {
    // Runs first, so that the summaries show the selections it leaves behind.
    OnColorDepthChanged();
    UpdateSummary(IDC_NET_DEPTH_SUMMARY);
    if (m_cbResolution.CurSel() != CB_ERR) UpdateSummary(IDC_NET_RESOLUTION_SUMMARY);
}

void CTwainNetDlg::OnPaperListChanged() {
    OnPaperSizeChanged();
    UpdateSummary(IDC_NET_PAPER_SUMMARY);
}

// ApplyPresetFromKey sets the remembered position before it calls this for a stored orientation,
// so that one does not count as a change.
void CTwainNetDlg::OnOrientationChanged() {
    const int nPos = m_cbOrientation.CurSel();
    if (nPos == m_nLastOrientationIndex) {
        m_bSettingsTouched = 0;
    } else {
        m_bSettingsTouched = 1;
        m_nLastOrientationIndex = nPos;
    }
    UpdateSummary(IDC_NET_ORIENTATION_SUMMARY);
    DetachFromPreset();
}

void CTwainNetDlg::OnTwoSidedClicked() {
    // Every click is a change.
    if (!m_bPresetApplied) return;
    m_bSettingsTouched = 1;
    DetachFromPreset();
}

void CTwainNetDlg::OnSliderDrawn(int nCtrlId) {
    const bool bBrightness = nCtrlId == IDC_NET_BRIGHTNESS;
    const CNorSliderCtrl& slider = bBrightness ? m_sliderBrightness : m_sliderContrast;
    if (!slider.Hwnd()) return;
    const int nPos = slider.Pos();
    nortw::ShowSliderValue(Item(bBrightness ? IDC_NET_BRIGHTNESS_VALUE : IDC_NET_CONTRAST_VALUE), nPos);
    int& nLast = bBrightness ? m_nLastBrightness : m_nLastContrast;
    if (nPos == nLast) {
        m_bSettingsTouched = 0;
    } else {
        m_bSettingsTouched = 1;
        nLast = nPos;
    }
    DetachFromPreset();
    if (m_sliderBrightness.Hwnd() && m_sliderContrast.Hwnd())
        RenderAdjustmentPreview(m_sliderBrightness.Pos() - 1, m_sliderContrast.Pos());
}

// Resolution and paper copy the text of the selected entry, while the others choose a string by
// value or position. A control not handled here keeps its text; a handled one without a text is
// cleared.
void CTwainNetDlg::UpdateSummary(int nCtrlId) {
    HWND hText = Item(nCtrlId);
    if (!hText) return;
    std::wstring strText;
    switch (nCtrlId) {
        case IDC_NET_CONTENT_SUMMARY:
            if (const uint32_t nId = nortw::NetContentTypeTextId(SelectedValue(m_cbContentType)))
                strText = nortw::win::LoadTextW(nId);
            break;
        case IDC_NET_RESOLUTION_SUMMARY:
            strText = EntryTextW(m_cbResolution, m_cbResolution.CurSel());
            break;
        case IDC_NET_DEPTH_SUMMARY:
            if (const uint32_t nId = nortw::NetColorDepthSummaryTextId(SelectedValue(m_cbColorDepth)))
                strText = nortw::win::LoadTextW(nId);
            break;
        case IDC_NET_PAPER_SUMMARY:
            strText = EntryTextW(m_cbPaperSize, m_cbPaperSize.CurSel());
            break;
        case IDC_NET_ORIENTATION_SUMMARY:
            strText = nortw::win::LoadTextW(nortw::NetOrientationSummaryTextId(m_cbOrientation.CurSel()));
            break;
        default:
            return;
    }
    SetWindowTextW(hText, strText.c_str());
}

// --- Restoring the values handed in ---------------------------------------------

void CTwainNetDlg::SetDefaultValue() {
    WriteLog("+CTwainBaseDlg::SetDefaultValue()");
    CTwainBaseDlg::SetDefaultValue();
    UpdateSummary(IDC_NET_CONTENT_SUMMARY);
    // Without a selection EntryTextW would return nothing and blank the summary, so it is left as
    // it is. The same holds for the paper size below.
    if (m_cbResolution.Hwnd() && m_cbResolution.CurSel() != CB_ERR) UpdateSummary(IDC_NET_RESOLUTION_SUMMARY);
    UpdateSummary(IDC_NET_DEPTH_SUMMARY);
    UpdateSummary(IDC_NET_ORIENTATION_SUMMARY);
    if (m_cbPaperSize.Hwnd() && m_cbPaperSize.CurSel() != CB_ERR) UpdateSummary(IDC_NET_PAPER_SUMMARY);
    WriteLog("-CTwainBaseDlg::SetDefaultValue()");
}
