/*
 * Implements the control operations that need a structure, a buffer or several messages. The
 * std::string forms widen their argument and call the UTF-16 form, or narrow its result, so the
 * real work is done once per operation. The wrappers act on the window handle they hold; ToolTip
 * can also create and destroy its window.
 */
#include "win/controls.h"

#include <vector>

#include "win/module.h"
#include "win/strings.h"

namespace nortw::win {

int ComboBox::Add(const std::wstring& str, DWORD_PTR nValue) const {
    const int nIndex = Add(str);
    // Both failure codes are negative. The returned index is where the entry really landed, so the
    // value reaches the right entry in a sorted list too.
    if (nIndex >= 0) SetValue(nIndex, nValue);
    return nIndex;
}

int ComboBox::Add(const std::string& str) const {
    return Add(Widen(str));
}

int ComboBox::Add(const std::string& str, DWORD_PTR nValue) const {
    return Add(Widen(str), nValue);
}

int ComboBox::Insert(int nIndex, const std::string& str) const {
    return Insert(nIndex, Widen(str));
}

int ComboBox::FindExact(const std::string& str, int nStart) const {
    return FindExact(Widen(str), nStart);
}

int ComboBox::FindPrefix(const std::string& str, int nStart) const {
    return FindPrefix(Widen(str), nStart);
}

// Only existing indexes are read, so a stored -1 is found properly and not confused with the error
// result of Value.
int ComboBox::FindValue(DWORD_PTR nValue) const {
    const int nCount = Count();
    for (int i = 0; i < nCount; ++i)
        if (Value(i) == nValue) return i;
    return -1;
}

std::wstring ComboBox::EntryTextW(int nIndex) const {
    const LRESULT nLen = SendW(CB_GETLBTEXTLEN, static_cast<WPARAM>(nIndex));
    if (nLen == CB_ERR || nLen <= 0) return std::wstring();
    // The reported length leaves out the terminating null, which CB_GETLBTEXT writes as well;
    // hence the extra character.
    std::wstring str(static_cast<size_t>(nLen) + 1, L'\0');
    const LRESULT nGot = SendW(CB_GETLBTEXT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(&str[0]));
    // Cuts off the terminator and any surplus, since the reported length may exceed the real one;
    // an error gives an empty string.
    str.resize(nGot > 0 ? static_cast<size_t>(nGot) : 0);
    return str;
}

std::string ComboBox::EntryText(int nIndex) const {
    return Narrow(EntryTextW(nIndex));
}

HWND ComboBox::EditField() const {
    COMBOBOXINFO info = {};
    // GetComboBoxInfo fails unless the size is filled in.
    info.cbSize = sizeof(info);
    if (!GetComboBoxInfo(m_hWnd, &info)) return nullptr;
    // A drop-down list reports its own window here.
    return info.hwndItem != m_hWnd ? info.hwndItem : nullptr;
}

void Edit::ReplaceSel(const std::string& str, bool bCanUndo) const {
    ReplaceSel(Widen(str), bCanUndo);
}

int ListView::InsertColumn(int nIndex, const std::wstring& strTitle, int nWidth, int nFormat) const {
    LVCOLUMNW col = {};
    col.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT | LVCF_SUBITEM;
    col.fmt = nFormat;
    col.cx = nWidth;
    // The structure wants a non-const pointer, but inserting only reads the text.
    col.pszText = const_cast<wchar_t*>(strTitle.c_str());
    col.iSubItem = nIndex;
    return static_cast<int>(
        SendW(LVM_INSERTCOLUMNW, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(&col)));
}

int ListView::InsertColumn(int nIndex, const std::string& strTitle, int nWidth, int nFormat) const {
    return InsertColumn(nIndex, Widen(strTitle), nWidth, nFormat);
}

// Fills the first column only; the others follow through SetItemText, using the returned index.
// lValue is what ItemValue returns and what Sort hands to the comparison.
int ListView::InsertItem(int nIndex, const std::wstring& strText, LPARAM lValue) const {
    LVITEMW item = {};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = nIndex;
    item.pszText = const_cast<wchar_t*>(strText.c_str());
    item.lParam = lValue;
    return static_cast<int>(SendW(LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
}

int ListView::InsertItem(int nIndex, const std::string& strText, LPARAM lValue) const {
    return InsertItem(nIndex, Widen(strText), lValue);
}

bool ListView::SetItemText(int nItem, int nColumn, const std::wstring& strText) const {
    // The message takes the row from wParam and needs no mask, so just column and text are set.
    LVITEMW item = {};
    item.iSubItem = nColumn;
    item.pszText = const_cast<wchar_t*>(strText.c_str());
    return SendW(LVM_SETITEMTEXTW, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(&item)) != FALSE;
}

bool ListView::SetItemText(int nItem, int nColumn, const std::string& strText) const {
    return SetItemText(nItem, nColumn, Widen(strText));
}

std::wstring ListView::ItemTextW(int nItem, int nColumn) const {
    // LVM_GETITEMTEXT cannot report the length needed: grow until it fits.
    for (size_t nSize = 256; nSize <= 65536; nSize *= 4) {
        std::vector<wchar_t> buf(nSize, L'\0');
        LVITEMW item = {};
        item.iSubItem = nColumn;
        item.pszText = buf.data();
        item.cchTextMax = static_cast<int>(nSize);
        const LRESULT nLen =
            SendW(LVM_GETITEMTEXTW, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(&item));
        // A result that fills the buffer may have been cut, so it is not accepted: 255 characters
        // in a buffer of 256 lead to another try with 1024. The last size is 65536, so a text of
        // 65535 characters or more comes back empty.
        if (nLen < static_cast<LRESULT>(nSize) - 1) return std::wstring(buf.data(), static_cast<size_t>(nLen));
    }
    return std::wstring();
}

std::string ListView::ItemText(int nItem, int nColumn) const {
    return Narrow(ItemTextW(nItem, nColumn));
}

// No text is requested, so the ANSI message serves. A failure gives 0, the same as a stored 0.
LPARAM ListView::ItemValue(int nItem) const {
    LVITEMA item = {};
    item.mask = LVIF_PARAM;
    item.iItem = nItem;
    if (!Send(LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item))) return 0;
    return item.lParam;
}

// Sets selection and focus on the row without clearing other rows of a multiple-selection list. It
// does not scroll; EnsureVisible does that.
void ListView::Select(int nItem) const {
    LVITEMA item = {};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    Send(LVM_SETITEMSTATE, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(&item));
}

bool ToolTip::Create(HWND hOwner, DWORD dwStyle) {
    // A second call keeps the existing window and ignores the new owner and style.
    if (m_hWnd) return true;
    // A pop-up of its own: WS_EX_TOPMOST keeps tips above their dialog.
    m_hWnd = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | dwStyle, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hOwner, nullptr, ModuleInstance(),
                             nullptr);
    return m_hWnd != nullptr;
}

void ToolTip::Destroy() {
    // The system destroys an owned pop-up together with its owner, so the handle may already be
    // stale here. Resetting it afterwards lets Create make a new window.
    if (m_hWnd && IsWindow(m_hWnd)) DestroyWindow(m_hWnd);
    m_hWnd = nullptr;
}

}  // namespace nortw::win
