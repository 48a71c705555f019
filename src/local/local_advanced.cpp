// The local scan dialog's Advanced button: brightness and contrast through
// the brightness and contrast dialog.
#include "local/twain_local_dlg.h"

void CTwainLocalDlg::OnAdvanced() {
    m_dlgAdvanced.SetLevel(true, m_nBrightness);
    m_dlgAdvanced.SetLevel(false, m_nContrast);
    if (m_dlgAdvanced.DoModal() != IDOK) return;

    const int nBrightness = m_dlgAdvanced.GetLevel(true);
    const int nContrast = m_dlgAdvanced.GetLevel(false);
    if (nBrightness == m_nBrightness && nContrast == m_nContrast) return;
    m_nBrightness = nBrightness;
    m_nContrast = nContrast;
    // The settings now differ from the preset that was applied, if any.
    OnSettingChanged();
}
