/*
 * Answers a screen reader's WM_GETOBJECT with an object that wraps the system's accessible object
 * and overrides name, value and role. DialogAccessibility hooks the direct children of a dialog,
 * each through an AccessibleControl whose function computes the facts when asked. AnswerGetObject
 * builds the wrapper and hands it to oleacc, which may keep it longer than the window lives.
 * Control and wrappers therefore share one function holder, and emptying it turns every wrapper
 * into a plain forwarder. Wherever facts or functions are missing, the system's own answer stands.
 */
#include "win/accessible.h"

#include <commctrl.h>
#include <oleacc.h>

#include <new>

#include "common/accessible_names.h"
#include "log/log.h"
#include "win/window.h"

namespace nortw::win {

namespace {

using LresultFromObjectFn = LRESULT(WINAPI*)(REFIID, WPARAM, LPUNKNOWN);
using CreateStdAccessibleObjectFn = HRESULT(WINAPI*)(HWND, LONG, REFIID, void**);

struct OleAcc {
    LresultFromObjectFn pfnLresultFromObject = nullptr;
    CreateStdAccessibleObjectFn pfnCreateStd = nullptr;
};

// Looked up once, from the system folder only.
const OleAcc& OleAccFunctions() {
    // The static is initialised once, even with several threads asking. A failed lookup is kept as
    // well: the pointers stay null and later questions do not try again.
    static const OleAcc functions = [] {
        OleAcc f;
        wchar_t szDir[MAX_PATH] = {};
        const UINT n = GetSystemDirectoryW(szDir, MAX_PATH);
        // GetSystemDirectoryW returns 0 on failure and the needed size when the buffer is too
        // small. The 12 covers the backslash, the ten characters of the file name and the
        // terminator, so the full path stays within MAX_PATH.
        if (n == 0 || n >= MAX_PATH - 12) return f;
        const std::wstring strPath = std::wstring(szDir) + L"\\oleacc.dll";
        // The library is not freed after a successful load, because the function pointers kept in
        // the static must stay valid.
        HMODULE hLib = LoadLibraryW(strPath.c_str());
        if (!hLib) return f;
        f.pfnLresultFromObject = reinterpret_cast<LresultFromObjectFn>(
            reinterpret_cast<void*>(GetProcAddress(hLib, "LresultFromObject")));
        f.pfnCreateStd = reinterpret_cast<CreateStdAccessibleObjectFn>(
            reinterpret_cast<void*>(GetProcAddress(hLib, "CreateStdAccessibleObject")));
        return f;
    }();
    return functions;
}

// Other child ids mean elements inside the control, such as the entries of a list. The window's
// facts do not describe those, so they go to the system's object.
bool IsSelf(const VARIANT& v) {
    return v.vt == VT_I4 && v.lVal == CHILDID_SELF;
}

// The BSTR passes to the caller, who frees it. A null pOut is refused here, which lets get_accName
// and get_accValue pass their pointer on unchecked.
HRESULT GiveText(const std::wstring& str, BSTR* pOut) {
    if (!pOut) return E_POINTER;
    *pOut = SysAllocStringLen(str.data(), static_cast<UINT>(str.size()));
    return *pOut ? S_OK : E_OUTOFMEMORY;
}

// The system's object with name, value and role of the window itself taken
// from the window's source. The window may be gone by the time a question
// comes; then the source is empty.
class FactsAccessible final : public IAccessible {
public:
    // Takes over the caller's reference to pInner without an AddRef; the destructor gives it back.
    FactsAccessible(IAccessible* pInner, AccessibleSource source) : m_pInner(pInner), m_source(std::move(source)) {}

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        // IDispatch is answered here too, since IAccessible derives from it. Passing it on would
        // hand out the inner object and lose the overrides.
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch) ||
            IsEqualIID(riid, __uuidof(IAccessible))) {
            *ppv = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        // Other interfaces (IOleWindow, IEnumVARIANT) are the system's.
        return m_pInner->QueryInterface(riid, ppv);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&m_nRefs)); }
    ULONG STDMETHODCALLTYPE Release() override {
        // The new count is held in a local because the members are gone after the delete.
        const LONG n = InterlockedDecrement(&m_nRefs);
        if (n == 0) delete this;
        return static_cast<ULONG>(n);
    }

    // IDispatch
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* p) override { return m_pInner->GetTypeInfoCount(p); }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT i, LCID l, ITypeInfo** pp) override {
        return m_pInner->GetTypeInfo(i, l, pp);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID r, LPOLESTR* n, UINT c, LCID l, DISPID* d) override {
        return m_pInner->GetIDsOfNames(r, n, c, l, d);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID d, REFIID r, LCID l, WORD f, DISPPARAMS* p, VARIANT* v, EXCEPINFO* e,
                                     UINT* a) override {
        return m_pInner->Invoke(d, r, l, f, p, v, e, a);
    }

    // IAccessible: name, value and role of the window itself.
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT v, BSTR* p) override {
        if (IsSelf(v)) {
            const AccessibleFacts f = Facts();
            if (!f.strName.empty()) return GiveText(f.strName, p);
        }
        return m_pInner->get_accName(v, p);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT v, BSTR* p) override {
        if (IsSelf(v)) {
            const AccessibleFacts f = Facts();
            if (!f.strValue.empty()) return GiveText(f.strValue, p);
        }
        return m_pInner->get_accValue(v, p);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT v, VARIANT* p) override {
        // A null p skips the override and leaves the error to the system's object.
        if (IsSelf(v) && p) {
            const AccessibleFacts f = Facts();
            if (f.nRole) {
                VariantInit(p);
                p->vt = VT_I4;
                p->lVal = f.nRole;
                return S_OK;
            }
        }
        return m_pInner->get_accRole(v, p);
    }

    // The rest is the system's.
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** p) override { return m_pInner->get_accParent(p); }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* p) override { return m_pInner->get_accChildCount(p); }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT v, IDispatch** p) override { return m_pInner->get_accChild(v, p); }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT v, BSTR* p) override {
        return m_pInner->get_accDescription(v, p);
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT v, VARIANT* p) override { return m_pInner->get_accState(v, p); }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT v, BSTR* p) override { return m_pInner->get_accHelp(v, p); }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* f, VARIANT v, long* t) override {
        return m_pInner->get_accHelpTopic(f, v, t);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT v, BSTR* p) override {
        return m_pInner->get_accKeyboardShortcut(v, p);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* p) override { return m_pInner->get_accFocus(p); }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* p) override { return m_pInner->get_accSelection(p); }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT v, BSTR* p) override {
        return m_pInner->get_accDefaultAction(v, p);
    }
    HRESULT STDMETHODCALLTYPE accSelect(long f, VARIANT v) override { return m_pInner->accSelect(f, v); }
    HRESULT STDMETHODCALLTYPE accLocation(long* x, long* y, long* w, long* h, VARIANT v) override {
        return m_pInner->accLocation(x, y, w, h, v);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long d, VARIANT s, VARIANT* p) override {
        return m_pInner->accNavigate(d, s, p);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* p) override { return m_pInner->accHitTest(x, y, p); }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT v) override { return m_pInner->accDoDefaultAction(v); }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT v, BSTR n) override { return m_pInner->put_accName(v, n); }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT v, BSTR n) override { return m_pInner->put_accValue(v, n); }

private:
    // Private, so that the object can only end through Release and not on the stack or by a delete
    // from outside.
    ~FactsAccessible() { m_pInner->Release(); }

    AccessibleFacts Facts() const {
        // An exception from the source must not cross the COM boundary into the caller. It is
        // logged and becomes empty facts, which makes the system's object answer.
        try {
            if (m_source && *m_source) return (*m_source)();
        } catch (...) {
            WriteLog("FactsAccessible::Facts() -> exception");
        }
        return AccessibleFacts();
    }

    // Starts at 1 for the creator, AnswerGetObject, which releases that reference itself.
    LONG m_nRefs = 1;
    IAccessible* m_pInner;
    AccessibleSource m_source;
};

std::wstring ClassOf(HWND hWnd) {
    // Zeroed, so a failed GetClassNameW gives an empty string; a longer class name is cut to 63
    // characters.
    wchar_t sz[64] = {};
    GetClassNameW(hWnd, sz, 64);
    return sz;
}

std::wstring TextOf(HWND hWnd) { return Window(hWnd).TextW(); }

// The style is needed beside the class, as push buttons, check boxes and group boxes all have the
// class Button.
ControlKind KindOf(HWND hWnd) {
    return KindOfControl(ClassOf(hWnd), static_cast<uint32_t>(GetWindowLongW(hWnd, GWL_STYLE)));
}

}  // namespace

LRESULT AnswerGetObject(HWND hWnd, WPARAM wParam, LPARAM lParam, const AccessibleSource& source) {
    // Object ids are negative 32-bit numbers. The cast compares just the low half, so a 64-bit
    // lParam matches whether or not it was sign-extended.
    if (static_cast<LONG>(lParam) != OBJID_CLIENT) return 0;
    const OleAcc& f = OleAccFunctions();
    if (!f.pfnLresultFromObject || !f.pfnCreateStd) return 0;
    IAccessible* pInner = nullptr;
    if (FAILED(f.pfnCreateStd(hWnd, OBJID_CLIENT, __uuidof(IAccessible), reinterpret_cast<void**>(&pInner))) ||
        !pInner)
        return 0;
    FactsAccessible* pObject = new (std::nothrow) FactsAccessible(pInner, source);
    if (!pObject) {
        // No wrapper exists to take over pInner, so it is released here.
        pInner->Release();
        return 0;
    }
    const LRESULT lResult = f.pfnLresultFromObject(__uuidof(IAccessible), wParam, static_cast<IAccessible*>(pObject));
    // LresultFromObject holds its own reference on success, so this drops only the creator's.
    // After a failure it destroys the wrapper, and the inner object's reference goes with it.
    pObject->Release();
    // A failure comes back as a (negative) error code.
    return lResult > 0 ? lResult : 0;
}

AccessibleControl::AccessibleControl(HWND hWnd, std::function<AccessibleFacts()> facts)
    : m_source(std::make_shared<std::function<AccessibleFacts()>>(std::move(facts))) {
    // Hooked last, once m_source is filled, because the handler reads it for the messages that
    // arrive from then on.
    Hook(hWnd);
}

AccessibleControl::~AccessibleControl() {
    // Objects a screen reader still holds answer as the system's from now on.
    if (m_source) *m_source = nullptr;
}

bool AccessibleControl::OnHookedMessage(UINT nMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult) {
    // Emptied already at WM_DESTROY, since this object may outlive the window and a kept wrapper
    // must not ask about a dead handle. The method then returns false, so the control still gets
    // the message.
    if (nMsg == WM_DESTROY && m_source) *m_source = nullptr;
    if (nMsg != WM_GETOBJECT || !m_source || !*m_source) return false;
    lResult = AnswerGetObject(HookedWindow(), wParam, lParam, m_source);
    return lResult != 0;  // nothing made: the control answers as ever
}

AccessibleFacts DialogAccessibility::FactsOf(HWND hCtl) {
    AccessibleFacts facts;
    if (!hCtl || !IsWindow(hCtl)) return facts;
    const ControlKind kind = KindOf(hCtl);
    facts.nRole = RoleFor(kind);
    if (NameSourceFor(kind) == NameSource::kOwnText) {
        facts.strName = WithoutMnemonic(TextOf(hCtl));
    } else {
        // GW_HWNDPREV is the sibling directly before in z-order, which in a dialog follows the
        // order of creation. Only that one is tried: with another control between label and list,
        // the name stays empty and the system's object answers.
        HWND hBefore = GetWindow(hCtl, GW_HWNDPREV);
        if (hBefore && CanLabel(KindOf(hBefore))) facts.strName = LabelName(TextOf(hBefore));
    }
    if (kind == ControlKind::kSlider)
        facts.strValue = std::to_wstring(SendMessageW(hCtl, TBM_GETPOS, 0, 0));
    else if (kind == ControlKind::kComboBox)
        facts.strValue = TextOf(hCtl);
    return facts;
}

// May be called again: the old hooks go first, so a control is not hooked twice. Controls created
// afterwards are not covered until the next call, and children of children are not visited.
void DialogAccessibility::Attach(HWND hDlg, const std::vector<HWND>& skip) {
    m_controls.clear();
    for (HWND hChild = GetWindow(hDlg, GW_CHILD); hChild; hChild = GetWindow(hChild, GW_HWNDNEXT)) {
        bool bSkip = false;
        for (HWND h : skip) bSkip = bSkip || h == hChild;
        if (bSkip) continue;
        // The function captures just the handle and reads the control at each question, so a
        // changed text or slider position shows without another Attach.
        m_controls.push_back(std::make_unique<AccessibleControl>(hChild, [hChild] { return FactsOf(hChild); }));
    }
}

}  // namespace nortw::win
