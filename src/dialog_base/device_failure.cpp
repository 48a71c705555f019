/*
 * Loads a message pattern, inserts the widened device name and shows the result; if formatting
 * gives no text, the bare pattern is shown instead.
 */
#include "dialog_base/device_failure.h"

#include "resources/ids_local.h"
#include "win/format_message.h"
#include "win/message_box.h"
#include "win/strings.h"

namespace nortw {

void ReportDeviceOffline(HWND hOwner, const std::string& strDeviceName) {
    const std::wstring strPattern = win::LoadTextW(IDS_DEVICE_OPEN_FAILED);
    const std::wstring strText =
        win::FormatInserts(strPattern, {win::Widen(strDeviceName)}).value_or(strPattern);
    win::ShowMessageBox(hOwner, strText, IDS_DEVICE_OPEN_FAILED_CAPTION, MB_OK, MB_ICONEXCLAMATION);
}

}  // namespace nortw
