// Non-owning wrappers of the standard and common controls: each operation is
// one message. Results that do not mean what they seem are noted.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <string>

#include "win/window.h"

namespace nortw::win {

class Button : public Window {
public:
    using Window::Window;
    // BM_CLICK: the button sends BN_CLICKED to its parent as a user click would.
    void Click() const { Send(BM_CLICK); }
    // Returns the image the button showed before; the caller still owns both.
    HANDLE SetBitmap(HBITMAP hBitmap) const {
        return reinterpret_cast<HANDLE>(Send(BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(hBitmap)));
    }
    void SetDefault(bool bDefault) const {
        Send(BM_SETSTYLE, bDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
    }
};

class CheckBox : public Button {
public:
    using Button::Button;
    // BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE.
    int Check() const { return static_cast<int>(Send(BM_GETCHECK)); }
    void SetCheck(int nState) const { Send(BM_SETCHECK, static_cast<WPARAM>(nState)); }
    bool IsChecked() const { return Check() == BST_CHECKED; }
    void SetChecked(bool bChecked) const { SetCheck(bChecked ? BST_CHECKED : BST_UNCHECKED); }
};

// Each entry of a list may carry a value (item data) beside its text: the
// setting lists keep their TWAIN codes there. Texts are UTF-16; the
// std::string forms are for names that are ANSI by contract (scanners,
// presets), widened from or narrowed to the ANSI code page.
class ComboBox : public Window {
public:
    using Window::Window;
    // Index of the new entry, CB_ERR or CB_ERRSPACE on failure.
    int Add(const std::wstring& str) const {
        return static_cast<int>(SendW(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(str.c_str())));
    }
    int Add(const std::wstring& str, DWORD_PTR nValue) const;
    int Add(const std::string& str) const;
    int Add(const std::string& str, DWORD_PTR nValue) const;
    int Insert(int nIndex, const std::wstring& str) const {
        return static_cast<int>(
            SendW(CB_INSERTSTRING, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(str.c_str())));
    }
    int Insert(int nIndex, const std::string& str) const;
    // Returns the number of entries left, CB_ERR for a bad index.
    int Delete(int nIndex) const {
        return static_cast<int>(Send(CB_DELETESTRING, static_cast<WPARAM>(nIndex)));
    }
    void Clear() const { Send(CB_RESETCONTENT); }
    int Count() const { return static_cast<int>(Send(CB_GETCOUNT)); }

    // CB_ERR (-1) when nothing is selected.
    int CurSel() const { return static_cast<int>(Send(CB_GETCURSEL)); }
    // Returns CB_ERR both for a bad index and for -1, which clears the
    // selection successfully. Sends no CBN_SELCHANGE. An index outside the
    // list clears the selection as Windows does (Wine's list keeps the old
    // one), so a caller's range fault shows the same everywhere.
    int SetCurSel(int nIndex) const {
        const int nCount = Count();
        if (nIndex < 0 || nCount < 0 || nIndex >= nCount) nIndex = -1;
        return static_cast<int>(Send(CB_SETCURSEL, static_cast<WPARAM>(nIndex)));
    }

    // CB_ERR (-1) for a bad index: indistinguishable from a stored -1.
    DWORD_PTR Value(int nIndex) const {
        return static_cast<DWORD_PTR>(Send(CB_GETITEMDATA, static_cast<WPARAM>(nIndex)));
    }
    bool SetValue(int nIndex, DWORD_PTR nValue) const {
        return Send(CB_SETITEMDATA, static_cast<WPARAM>(nIndex), static_cast<LPARAM>(nValue)) != CB_ERR;
    }
    // First entry holding nValue, -1 when none does.
    int FindValue(DWORD_PTR nValue) const;

    // Case-insensitive, umlauts included; CB_ERR when not found. nStart -1
    // searches from the top.
    int FindExact(const std::wstring& str, int nStart = -1) const {
        return static_cast<int>(
            SendW(CB_FINDSTRINGEXACT, static_cast<WPARAM>(nStart), reinterpret_cast<LPARAM>(str.c_str())));
    }
    int FindExact(const std::string& str, int nStart = -1) const;
    // Matches prefixes.
    int FindPrefix(const std::wstring& str, int nStart = -1) const {
        return static_cast<int>(
            SendW(CB_FINDSTRING, static_cast<WPARAM>(nStart), reinterpret_cast<LPARAM>(str.c_str())));
    }
    int FindPrefix(const std::string& str, int nStart = -1) const;
    // Empty for a bad index.
    std::wstring EntryTextW(int nIndex) const;
    std::string EntryText(int nIndex) const;

    // Limits the edit field of an editable combo; the result is meaningless
    // (Wine returns 0 though the limit takes effect).
    void LimitText(int nChars) const { Send(CB_LIMITTEXT, static_cast<WPARAM>(nChars)); }
    void ShowDropDown(bool bShow) const { Send(CB_SHOWDROPDOWN, bShow ? TRUE : FALSE); }
    bool IsDroppedDown() const { return Send(CB_GETDROPPEDSTATE) != FALSE; }
    // The edit field of a CBS_DROPDOWN combo, null for a drop-down list.
    HWND EditField() const;
};

class Edit : public Window {
public:
    using Window::Window;
    void LimitText(int nChars) const { Send(EM_LIMITTEXT, static_cast<WPARAM>(nChars)); }
    void SetSel(int nStart, int nEnd) const { Send(EM_SETSEL, static_cast<WPARAM>(nStart), nEnd); }
    void SelectAll() const { SetSel(0, -1); }
    void ReplaceSel(const std::wstring& str, bool bCanUndo = false) const {
        SendW(EM_REPLACESEL, bCanUndo ? TRUE : FALSE, reinterpret_cast<LPARAM>(str.c_str()));
    }
    // A name that is ANSI by contract.
    void ReplaceSel(const std::string& str, bool bCanUndo = false) const;
    void SetReadOnly(bool bReadOnly) const { Send(EM_SETREADONLY, bReadOnly ? TRUE : FALSE); }
    bool IsModified() const { return Send(EM_GETMODIFY) != FALSE; }
    void SetModified(bool bModified) const { Send(EM_SETMODIFY, bModified ? TRUE : FALSE); }
};

class Static : public Window {
public:
    using Window::Window;
    // Returns the bitmap shown before; the caller owns both. On comctl32 6
    // the control may have made a copy of a 32-bit bitmap, which it then owns.
    HBITMAP SetBitmap(HBITMAP hBitmap) const {
        return reinterpret_cast<HBITMAP>(Send(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(hBitmap)));
    }
    HICON SetIcon(HICON hIcon) const {
        return reinterpret_cast<HICON>(Send(STM_SETICON, reinterpret_cast<WPARAM>(hIcon)));
    }
};

// Positions outside the range are clamped by the control.
class Trackbar : public Window {
public:
    using Window::Window;
    void SetRange(int nMin, int nMax, bool bRedraw = true) const {
        Send(TBM_SETRANGEMIN, FALSE, nMin);
        Send(TBM_SETRANGEMAX, bRedraw ? TRUE : FALSE, nMax);
    }
    int RangeMin() const { return static_cast<int>(Send(TBM_GETRANGEMIN)); }
    int RangeMax() const { return static_cast<int>(Send(TBM_GETRANGEMAX)); }
    int Pos() const { return static_cast<int>(Send(TBM_GETPOS)); }
    // Sends no notification to the parent, unlike a user's move.
    void SetPos(int nPos, bool bRedraw = true) const { Send(TBM_SETPOS, bRedraw ? TRUE : FALSE, nPos); }
    void SetTicFreq(int nFreq) const { Send(TBM_SETTICFREQ, static_cast<WPARAM>(nFreq)); }
    void SetPageSize(int nSize) const { Send(TBM_SETPAGESIZE, 0, nSize); }
    void SetLineSize(int nSize) const { Send(TBM_SETLINESIZE, 0, nSize); }
};

class ProgressBar : public Window {
public:
    using Window::Window;
    void SetRange(int nMin, int nMax) const { Send(PBM_SETRANGE32, static_cast<WPARAM>(nMin), nMax); }
    // Returns the previous position.
    int SetPos(int nPos) const { return static_cast<int>(Send(PBM_SETPOS, static_cast<WPARAM>(nPos))); }
    int Pos() const { return static_cast<int>(Send(PBM_GETPOS)); }
    void SetStep(int nStep) const { Send(PBM_SETSTEP, static_cast<WPARAM>(nStep)); }
    // Returns the previous position.
    int StepIt() const { return static_cast<int>(Send(PBM_STEPIT)); }
};

// Report-mode list view. Texts are UTF-16; the std::string forms are for
// names that are ANSI by contract (devices), widened where they are shown.
class ListView : public Window {
public:
    using Window::Window;
    void SetExtendedStyle(DWORD dwStyle) const { Send(LVM_SETEXTENDEDLISTVIEWSTYLE, dwStyle, dwStyle); }
    // Index of the new column, -1 on failure.
    int InsertColumn(int nIndex, const std::wstring& strTitle, int nWidth, int nFormat = LVCFMT_LEFT) const;
    int InsertColumn(int nIndex, const std::string& strTitle, int nWidth, int nFormat = LVCFMT_LEFT) const;
    bool SetColumnWidth(int nColumn, int nWidth) const {
        return Send(LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(nColumn), nWidth) != FALSE;
    }
    // Index of the new row (the list may sort it elsewhere), -1 on failure.
    int InsertItem(int nIndex, const std::wstring& strText, LPARAM lValue = 0) const;
    int InsertItem(int nIndex, const std::string& strText, LPARAM lValue = 0) const;
    bool SetItemText(int nItem, int nColumn, const std::wstring& strText) const;
    bool SetItemText(int nItem, int nColumn, const std::string& strText) const;
    std::wstring ItemTextW(int nItem, int nColumn) const;
    std::string ItemText(int nItem, int nColumn) const;
    // The first visible row.
    int TopIndex() const { return static_cast<int>(Send(LVM_GETTOPINDEX)); }
    LPARAM ItemValue(int nItem) const;
    int Count() const { return static_cast<int>(Send(LVM_GETITEMCOUNT)); }
    bool DeleteItem(int nItem) const { return Send(LVM_DELETEITEM, static_cast<WPARAM>(nItem)) != FALSE; }
    bool DeleteAll() const { return Send(LVM_DELETEALLITEMS) != FALSE; }
    // First selected row, -1 when none.
    int Selected() const {
        return static_cast<int>(Send(LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    }
    void Select(int nItem) const;
    // The comparison gets the rows' item values (lParam) and lSort.
    bool Sort(PFNLVCOMPARE pfnCompare, LPARAM lSort) const {
        return Send(LVM_SORTITEMS, static_cast<WPARAM>(lSort), reinterpret_cast<LPARAM>(pfnCompare)) != FALSE;
    }
    bool EnsureVisible(int nItem) const {
        return Send(LVM_ENSUREVISIBLE, static_cast<WPARAM>(nItem), FALSE) != FALSE;
    }
};

// Tool tip control. Create makes a window this wrapper does not destroy on its
// own: the owner calls Destroy.
class ToolTip : public Window {
public:
    using Window::Window;
    // hOwner may be null: a tool tip made before its dialog's window.
    bool Create(HWND hOwner, DWORD dwStyle = 0);
    void Destroy();
    // TTM_ADDTOOL returns TRUE on success.
    bool AddTool(const TOOLINFOA& ti) const {
        return Send(TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti)) != FALSE;
    }
    bool AddTool(const TOOLINFOW& ti) const {
        return SendW(TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti)) != FALSE;
    }
    void DelTool(const TOOLINFOA& ti) const { Send(TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&ti)); }
    void DelTool(const TOOLINFOW& ti) const { SendW(TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&ti)); }
    int ToolCount() const { return static_cast<int>(Send(TTM_GETTOOLCOUNT)); }
    void Activate(bool bActive) const { Send(TTM_ACTIVATE, bActive ? TRUE : FALSE); }
    // Returns the previous width; -1 means no limit (single-line tips).
    int SetMaxTipWidth(int nWidth) const { return static_cast<int>(Send(TTM_SETMAXTIPWIDTH, 0, nWidth)); }
    void Pop() const { Send(TTM_POP); }
};

}  // namespace nortw::win
