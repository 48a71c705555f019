#include "status/status_dialog.h"

// Placeholder until the status window is built: no window is made.
CStatusDialog::CStatusDialog(const std::string&, const std::string&, CancelCallback, HWND hParent)
    : Dialog(132, hParent) {}

CStatusDialog::~CStatusDialog() { Destroy(); }

void CStatusDialog::SetDeviceFamily(int) {}
void CStatusDialog::SetJobInfo(int, const std::string&, const std::string&) {}
void CStatusDialog::ShowStatus() {}
void CStatusDialog::UpdateStatus(int) {}
void CStatusDialog::SetBusyState(int) {}
