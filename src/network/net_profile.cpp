// The network dialog's scan profile: the user and profile names with their
// rules, the default name and its number, the full name, and Send, which
// checks the name against the device's profiles and hands the settings to
// the host.
#include <stdio.h>

#include <optional>
#include <string>
#include <vector>

#include "common/atl_string.h"
#include "common/host_list.h"
#include "dialog_base/name_filter.h"
#include "log/log.h"
#include "network/profile_names.h"
#include "network/twain_net_dlg.h"
#include "resources/resource.h"
#include "win/message_box.h"
#include "win/strings.h"

namespace {

constexpr int kBusySending = 7;

// The device's names as text; null entries are no names.
std::vector<std::string> NamesOf(const NorList<char*>& list) {
    std::vector<std::string> names;
    nortw::ListForEach(list, [&names](char* const& psz) {
        if (psz) names.emplace_back(psz);
    });
    return names;
}

// A profile name cut to a number of bytes must not end in half a character
// of the ANSI code page.
bool IsAnsiLeadByte(unsigned char c) {
    return IsDBCSLeadByte(c) != FALSE;
}

std::wstring ToWide(const std::u16string& s) {
    return std::wstring(s.begin(), s.end());
}

bool CarriedByCodePage(char16_t c) {
    return nortw::win::FitsAnsiCodePage(std::wstring(1, static_cast<wchar_t>(c)));
}

}  // namespace

bool CTwainNetDlg::ContainsProfileName(const NorList<char*>& names, const std::string& strName) {
    return nortw::ContainsProfileName(NamesOf(names), strName);
}

void CTwainNetDlg::SetUserName() {
    ScanDevice* pDevice = m_settings.pDevice;
    const int nFamily = pDevice ? pDevice->GetDeviceFamily() : 0;
    const bool bEdit = Item(IDC_NET_USER) != nullptr;
    if (nFamily == nortw::kPrismFamily) {
        WriteLog("CTwainNetDlg::SetUserName() -> DeviceType = PRISM");
        m_strUserName.clear();
        if (bEdit) {
            EnableControl(IDC_NET_USER, FALSE);
            EnableControl(IDC_NET_USER_LABEL, FALSE);
        }
    } else {
        WriteLog("CTwainNetDlg::SetUserName() -> DeviceType NOT = PRISM");
        if (bEdit) {
            EnableControl(IDC_NET_USER, TRUE);
            EnableControl(IDC_NET_USER_LABEL, TRUE);
            SendMessageW(Item(IDC_NET_USER), EM_LIMITTEXT, nortw::kUserNameMaxLength, 0);
        }
        m_strUserName = ReadAccountName();
    }
    if (Hwnd()) ExchangeData(nortw::win::Direction::ToControls);
}

void CTwainNetDlg::BuildDefaultProfileName() {
    m_nProfileNumber = 1;
    ScanDevice* pDevice = m_settings.pDevice;
    if (!pDevice) return;
    const bool bPrism = pDevice->GetDeviceFamily() == nortw::kPrismFamily;
    const size_t nLimit = bPrism ? nortw::kPrismProfileNameMaxLength : nortw::kProfileNameMaxLength;
    if (HWND hProfile = Item(IDC_NET_PROFILE)) SendMessageW(hProfile, EM_LIMITTEXT, nLimit, 0);

    nortw::HostFilledList<char*> names;
    // Whatever the device answers, the names it gave are looked at.
    if (names.IsMade()) pDevice->GetProfileNames(names.get());
    const std::vector<std::string> taken = NamesOf(*names);
    // The full name is built with the user name the rules give this family
    // (the account name), which SetUserName sets right after: the one held
    // now may be another device's.
    const nortw::DefaultProfileName name =
        bPrism ? nortw::PrismDefaultProfileName(ReadAccountName(), taken, IsAnsiLeadByte)
               : nortw::OtherDefaultProfileName(nortw::win::LoadText(IDS_DEFAULT_PROFILE_BASE), ReadAccountName(),
                                                taken);
    m_strProfileName = name.profileName;
    m_strFullProfileName = name.fullProfileName;
    m_nProfileNumber = name.nNumber;
    if (names.IsMade()) pDevice->ReleaseProfileNames(names.get());
    if (Hwnd()) ExchangeData(nortw::win::Direction::ToControls);
}

void CTwainNetDlg::CopyProfileNameToRecord() {
    lstrcpynA(m_settings.szProfileName, m_strFullProfileName.c_str(), sizeof m_settings.szProfileName);
}

std::string CTwainNetDlg::BuildFullProfileName() {
    ExchangeData(nortw::win::Direction::FromControls);
    m_strUserName = nortw::TrimName(m_strUserName);
    m_strProfileName = nortw::TrimName(m_strProfileName);
    const std::string strFull = nortw::FullProfileName(m_strUserName, m_strProfileName);
    ExchangeData(nortw::win::Direction::ToControls);
    return strFull;
}

void CTwainNetDlg::FilterNameEdit(int nCtrlId) {
    HWND hEdit = Item(nCtrlId);
    if (!hEdit) return;
    DWORD dwStart = 0;
    SendMessageW(hEdit, EM_GETSEL, reinterpret_cast<WPARAM>(&dwStart), 0);
    wchar_t szText[nortw::kNameEditReadLength + 1] = {};
    GetWindowTextW(hEdit, szText, static_cast<int>(nortw::kNameEditReadLength + 1));
    const std::wstring strText(szText);
    // The device gets the name in the ANSI code page: what it cannot carry
    // is refused here, so the name shown is the name sent.
    bool bUncarried = false;
    const auto carries = [&bUncarried](char16_t c) {
        const bool bFits = CarriedByCodePage(c);
        if (!bFits) bUncarried = true;
        return bFits;
    };
    const nortw::EditFilterResult result =
        nortw::FilterNameEdit(std::u16string(strText.begin(), strText.end()), dwStart, carries);
    if (bUncarried) MessageBeep(MB_OK);
    if (!result.removed) return;
    SetWindowTextW(hEdit, ToWide(result.text).c_str());
    // Setting the text cleared the flag by which the edit change that
    // follows counts as the user's.
    SendMessageW(hEdit, EM_SETMODIFY, TRUE, 0);
    SendMessageW(hEdit, EM_SETSEL, result.caret, result.caret);
    SendMessageW(hEdit, EM_SCROLLCARET, 0, 0);
}

void CTwainNetDlg::OnBnClickedBtnSend() {
    // A click that reaches the disabled dialog (a posted command) must not
    // start a job inside the running one.
    if (m_bJobRunning) {
        WriteLog("CTwainNetDlg::OnBnClickedBtnSend() -> job still running");
        return;
    }
    SetBusyState(kBusySending);
    SetCursor(LoadCursor(nullptr, IDC_WAIT));
    ExchangeData(nortw::win::Direction::FromControls);

    m_strFullProfileName = BuildFullProfileName();
    char szLine[400];
    snprintf(szLine, sizeof szLine, "CTwainNetDlg::OnBnClickedBtnSend() -> %s", m_strFullProfileName.c_str());
    WriteLog(szLine);
    if (m_strFullProfileName.empty()) {
        // Nothing to send: the dialog must not keep the wait cursor.
        SetBusyState(0);
        return;
    }

    ScanDevice* pDevice = m_settings.pDevice;
    nortw::HostFilledList<char*> names;
    // Without a device object there is nothing to ask: a communication error
    // as when the device does not answer.
    if (!pDevice || !names.IsMade()) {
        UpdateScanStatus(COMMERROR, 0);
        return;
    }
    const bool bNamesRead = pDevice->GetProfileNames(names.get());
    const bool bTaken = bNamesRead && ContainsProfileName(*names, m_strFullProfileName);
    // The device gets its names back at once on every path, also what it
    // put in the list before failing: nothing below needs them, and the
    // host may close the device in a message box's loop or the job.
    pDevice->ReleaseProfileNames(names.get());
    if (!bNamesRead) {
        UpdateScanStatus(COMMERROR, 0);
        return;
    }
    if (bTaken) {
        nortw::win::ShowMessageBox(Hwnd(), IDS_PROFILE_TAKEN, IDS_PROFILE_TAKEN_CAPTION, MB_OK, MB_ICONEXCLAMATION);
        SetBusyState(0);
        if (HWND hProfile = Item(IDC_NET_PROFILE)) {
            SetFocus(hProfile);
            SendMessageW(hProfile, EM_SETSEL, 0, -1);
            SendMessageW(hProfile, EM_SCROLLCARET, 0, 0);
        }
        return;
    }

    WriteChoicesToRecord(false);
    lstrcpynA(m_settings.szProfileName, m_strFullProfileName.c_str(), sizeof m_settings.szProfileName);

    if (!CheckDiskSpace()) {
        // Nothing is sent: the dialog stays usable, without the wait cursor.
        SetBusyState(0);
        return;
    }
    BeginJob(FALSE);
}

void CTwainNetDlg::WriteChoicesToRecord(bool bKeepUnselected) {
    const std::string strPreset = ScanPresetName(m_cbPreset.Hwnd() ? m_cbPreset.Text() : std::string());
    nortw::StringAssignText(m_settings.strPresetName, strPreset.c_str());
    // A list without a selection gives -1, or keeps the record's value.
    const auto take = [this, bKeepUnselected](const nortw::win::ComboBox& list, int32_t& nValue) {
        const std::optional<int32_t> selected = SelectedValueIfAny(list);
        if (selected || !bKeepUnselected) nValue = selected.value_or(CB_ERR);
    };
    take(m_cbContentType, m_settings.nContentType);
    m_settings.nBrightness = m_nBrightness;
    m_settings.nContrast = m_nContrast;
    take(m_cbColorDepth, m_settings.nBitDepth);
    take(m_cbPaperSize, m_settings.nPaperSize);
    take(m_cbResolution, m_settings.nResolution);
    take(m_cbOrientation, m_settings.nOrientation);
    m_settings.bTwoSided = m_chkTwoSided.Hwnd() && m_chkTwoSided.IsEnabled() && m_chkTwoSided.IsChecked() ? 1 : 0;
}

std::string CTwainNetDlg::ReadAccountName() {
    wchar_t szName[260] = {};
    DWORD nChars = 257;  // 256 characters and the NUL
    if (!GetUserNameW(szName, &nChars)) return std::string();
    szName[256] = L'\0';
    const std::wstring strName(szName);
    const std::u16string allowed =
        nortw::RemoveDisallowedNameChars(std::u16string(strName.begin(), strName.end()));
    // Letters the code page lacks would reach the device as question marks.
    std::wstring strCarried;
    for (char16_t c : allowed)
        if (CarriedByCodePage(c)) strCarried += static_cast<wchar_t>(c);
    return nortw::win::Narrow(strCarried);
}
