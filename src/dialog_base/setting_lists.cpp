// The setting lists of the scan dialogs on their combo boxes: scan source,
// colour depth, resolution and paper size, filled from the record's
// capability lists, the change processing that keeps them consistent, and
// selecting a value with its change processing (for presets and the record).
// Which entries a list gets and which one it selects is decided by the
// rules of setting_rules.h; this file puts them into the controls.
#include <stdint.h>

#include "common/host_list.h"
#include "dialog_base/list_fill.h"
#include "dialog_base/paper_catalog.h"
#include "dialog_base/twain_base_dlg.h"
#include "win/strings.h"

namespace {

// The rules take plain vectors, so the host's list is copied element by element, in its order.
template <class T>
std::vector<T> ToVector(const NorList<T>& list) {
    std::vector<T> v;
    nortw::ListForEach(list, [&v](const T& x) { v.push_back(x); });
    return v;
}

}  // namespace

// CB_ERR stands for a missing list as well as for no selection, so an entry whose own value is -1
// looks the same here; SelectedValueIfAny keeps the two apart.
int CTwainBaseDlg::SelectedValue(const nortw::win::ComboBox& list) {
    if (!list.Hwnd()) return CB_ERR;
    const int nSel = list.CurSel();
    if (nSel == CB_ERR) return CB_ERR;
    return static_cast<int>(list.Value(nSel));
}

std::optional<int32_t> CTwainBaseDlg::SelectedValueIfAny(const nortw::win::ComboBox& list) {
    if (!list.Hwnd() || list.CurSel() == CB_ERR) return std::nullopt;
    return SelectedValue(list);
}

// Element i stands for list position i, so a position the rules find here can go straight to
// SetCurSel. Texts stay empty because the rules search by value alone.
std::vector<nortw::ListEntry> CTwainBaseDlg::ListValues(const nortw::win::ComboBox& list) {
    std::vector<nortw::ListEntry> entries;
    if (!list.Hwnd()) return entries;
    const int nCount = list.Count();
    for (int i = 0; i < nCount; ++i) entries.push_back({0, std::string(), static_cast<int32_t>(list.Value(i))});
    return entries;
}

// The first entry visible in the drop-down, which is not position 0 once the list has been
// scrolled.
int CTwainBaseDlg::TopIndex(const nortw::win::ComboBox& list) {
    const int nTop = static_cast<int>(list.Send(CB_GETTOPINDEX));
    return nTop == CB_ERR ? 0 : nTop;
}

// The position is read back from the control, so the caller remembers what is really selected:
// CB_ERR for an empty list.
int CTwainBaseDlg::SelectOrTop(const nortw::win::ComboBox& list, int nPos) {
    list.SetCurSel(nPos < 0 ? TopIndex(list) : nPos);
    return list.CurSel();
}

// Storing the position directly keeps the list's next change processing from seeing a difference.
// Without the list, nRemembered keeps its old value.
void CTwainBaseDlg::SelectValueAndRemember(const nortw::win::ComboBox& list, int nValue, int& nRemembered) {
    if (!list.Hwnd()) return;
    nRemembered = SelectOrTop(list, FindValue(list, nValue));
}

// The value is widened through uint32_t exactly as AppendEntries stores it. In a 64-bit build a
// direct cast would turn -1 into sixteen F digits, which would not match the stored
// 0x00000000FFFFFFFF.
int CTwainBaseDlg::FindValue(const nortw::win::ComboBox& list, int nValue) {
    return list.Hwnd() ? list.FindValue(static_cast<DWORD_PTR>(static_cast<uint32_t>(nValue))) : CB_ERR;
}

void CTwainBaseDlg::AppendEntries(const nortw::win::ComboBox& list, const std::vector<nortw::ListEntry>& entries) {
    for (const nortw::ListEntry& e : entries) {
        // The string resource, else the rules' own text (code page 1252,
        // whatever the host's).
        std::wstring strText = e.nTextId ? nortw::win::LoadTextW(e.nTextId) : std::wstring();
        if (strText.empty()) strText = nortw::win::FromCodePage1252(e.strText);
        list.Add(strText, static_cast<DWORD_PTR>(static_cast<uint32_t>(e.nValue)));
    }
}

// The selection comes from the record's source, not from what the list showed before; false means
// there was no window to fill.
bool CTwainBaseDlg::FillScanSourceList() {
    if (!m_cbScanSource.Hwnd() || !IsWindow(m_cbScanSource.Hwnd())) return false;
    EmptyList(m_cbScanSource);
    const nortw::ListFill fill = nortw::BuildScanSourceList(m_settings.bFeederPresent != 0, m_settings.nScanSource);
    AppendEntries(m_cbScanSource, fill.entries);
    // Without the feeder a non-zero source selects nothing.
    m_cbScanSource.SetCurSel(fill.nSelect);
    return true;
}

void CTwainBaseDlg::FillColorDepthList() {
    if (!m_cbColorDepth.Hwnd()) return;
    EmptyList(m_cbColorDepth);
    const nortw::ListFill fill = nortw::BuildColorDepthList(ToVector(m_settings.lstBitDepths));
    AppendEntries(m_cbColorDepth, fill.entries);
    m_cbColorDepth.SetCurSel(fill.nSelect);
}

void CTwainBaseDlg::FillResolutionList(int nBitDepth) {
    if (!m_cbResolution.Hwnd()) return;
    // Must be read before the list is emptied. OnColorDepthChanged empties it first, so on that
    // path there is no former value, 150 is looked for, and the caller then replaces the
    // selection.
    const std::optional<int32_t> selected = SelectedValueIfAny(m_cbResolution);
    EmptyList(m_cbResolution);
    const int32_t nLimit = nortw::ResolutionLimitFor(m_nMaxResolution, nBitDepth);
    const nortw::ListFill fill =
        nortw::BuildResolutionList(ToVector(m_settings.lstResolutions), nLimit, selected);
    AppendEntries(m_cbResolution, fill.entries);
    m_cbResolution.SetCurSel(fill.nSelect);
}

void CTwainBaseDlg::SetResolutionLimits() {
    nortw::SetDefaultResolutionLimits(m_nMaxResolution);
}

void CTwainBaseDlg::OnResolutionChanged() {
    if (nortw::TakeNewPosition(m_cbResolution.CurSel(), m_nLastResolutionIndex)) OnSettingChanged();
}

// Rebuilds the resolutions for the new depth. Example: 600 was selected at position 3 of 75, 150,
// 300, 600 and the new limit is 300. The list ends at 300, 600 is not found, position 2 is
// selected, and OnResolutionChanged sees 2 instead of 3.
void CTwainBaseDlg::OnColorDepthChanged() {
    if (!nortw::TakeNewPosition(m_cbColorDepth.CurSel(), m_nLastColorIndex)) return;
    const std::optional<int32_t> previous = SelectedValueIfAny(m_cbResolution);
    const int nDepth = SelectedValue(m_cbColorDepth);
    EmptyList(m_cbResolution);
    FillResolutionList(nDepth);
    const nortw::Reselection again = nortw::ReselectResolution(ListValues(m_cbResolution), previous);
    m_cbResolution.SetCurSel(again.nPosition);
    if (again.bKept) {
        // The same resolution may now stand at another position; remembering it here keeps that
        // from counting as a change of resolution.
        m_nLastResolutionIndex = again.nPosition;
    } else {
        OnResolutionChanged();
    }
    OnSettingChanged();
}

// Keeps the selected size across a refill by its value, since positions shift when sizes drop out.
// A size that no longer fits leaves the list without a selection.
void CTwainBaseDlg::FillPaperList() {
    if (!m_cbPaperSize.Hwnd()) return;
    const int32_t nRemembered = SelectedValueIfAny(m_cbPaperSize).value_or(nortw::kPaperLetter);
    EmptyList(m_cbPaperSize);
    FillPaperListFromCapabilities();
    m_cbPaperSize.SetCurSel(nortw::SelectFormerValue(ListValues(m_cbPaperSize), nRemembered));
}

// Appends only, so the caller has to empty the list first. The source is read from its list, not
// from the record, and must be selected before this runs.
void CTwainBaseDlg::FillPaperListFromCapabilities() {
    if (!m_cbPaperSize.Hwnd()) return;
    // No source selected reads as -1, which the fit test measures against
    // the flatbed.
    const int32_t nSource = m_cbScanSource.Hwnd() ? SelectedValue(m_cbScanSource) : nortw::kSourceFlatbed;
    AppendEntries(m_cbPaperSize, nortw::PaperEntriesThatFit(ToVector(m_settings.lstPaperSizes), nSource));
}

void CTwainBaseDlg::OnPaperSizeChanged() {
    if (nortw::TakeNewPosition(m_cbPaperSize.CurSel(), m_nLastPaperIndex)) OnSettingChanged();
}

// The old paper value is saved before the list is emptied. FillPaperList then finds no selection
// and looks for Letter, which is provisional: ReselectPaper decides from the saved value.
void CTwainBaseDlg::OnScanSourceChanged() {
    if (!nortw::TakeNewPosition(m_cbScanSource.CurSel(), m_nLastSourceIndex)) return;
    const std::optional<int32_t> previous = SelectedValueIfAny(m_cbPaperSize);
    EmptyList(m_cbPaperSize);
    FillPaperList();
    const nortw::Reselection again = nortw::ReselectPaper(ListValues(m_cbPaperSize), previous);
    m_cbPaperSize.SetCurSel(again.nPosition);
    if (again.bKept) {
        m_nLastPaperIndex = again.nPosition;
        OnSettingChanged();
    } else {
        // The top entry counts as a new choice, so the paper list's own processing remembers it
        // and reports the change.
        OnPaperSizeChanged();
    }
}

// Selecting in code sends no CBN_SELCHANGE, so the change processing is called by hand. It returns
// early if the position is already the remembered one.
void CTwainBaseDlg::SelectColorDepthValue(int nValue) {
    if (!m_cbColorDepth.Hwnd()) return;
    const int nPos = FindValue(m_cbColorDepth, nValue);
    if (nPos != CB_ERR) {
        m_cbColorDepth.SetCurSel(nPos);
        OnColorDepthChanged();
        m_nLastColorIndex = nPos;
    } else {
        m_nLastColorIndex = SelectOrTop(m_cbColorDepth, nortw::kNoPosition);
    }
    // Needed on both paths: the fallback runs no change processing, and an early return above
    // leaves the resolutions as they were. SetDefaultValue selects the record's resolution after
    // this, from the finished list.
    FillResolutionList(SelectedValue(m_cbColorDepth));
}

// Works like SelectColorDepthValue, with the paper list as the dependent one. The final refill
// makes the sizes match the selected source even where no change processing ran, so a paper size
// must be selected after this call.
void CTwainBaseDlg::SelectScanSourceValue(int nValue) {
    if (!m_cbScanSource.Hwnd()) return;
    const int nPos = FindValue(m_cbScanSource, nValue);
    if (nPos != CB_ERR) {
        m_cbScanSource.SetCurSel(nPos);
        OnScanSourceChanged();
        m_nLastSourceIndex = nPos;
    } else {
        m_nLastSourceIndex = SelectOrTop(m_cbScanSource, nortw::kNoPosition);
    }
    FillPaperList();
}
