#include "win/message_box.h"

#include "win/deferred_delete.h"
#include "win/strings.h"

namespace nortw::win {

int ShowMessageBox(HWND hOwner, const std::wstring& strText, const std::wstring& strCaption, UINT uButtons,
                   UINT uIcon) {
    // What is deleted later from inside the box's loop waits for it.
    const ModalLoop loop;
    // UTF-16 so the German texts survive any ANSI code page of the host.
    return MessageBoxW(hOwner, strText.c_str(), strCaption.c_str(), uButtons | uIcon);
}

int ShowMessageBox(HWND hOwner, const std::wstring& strText, UINT nCaptionId, UINT uButtons, UINT uIcon) {
    return ShowMessageBox(hOwner, strText, LoadTextW(nCaptionId), uButtons, uIcon);
}

int ShowMessageBox(HWND hOwner, const std::string& strText, UINT nCaptionId, UINT uButtons, UINT uIcon) {
    return ShowMessageBox(hOwner, Widen(strText), nCaptionId, uButtons, uIcon);
}

int ShowMessageBox(HWND hOwner, UINT nTextId, UINT nCaptionId, UINT uButtons, UINT uIcon) {
    return ShowMessageBox(hOwner, LoadTextW(nTextId), nCaptionId, uButtons, uIcon);
}

}  // namespace nortw::win
