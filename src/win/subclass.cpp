#include "win/subclass.h"

#include <unordered_map>
#include <vector>

#include "log/log.h"
#include "win/deferred_delete.h"
#include "win/sync.h"

namespace nortw::win {
namespace detail {

// One message on its way down one window's hooks: CallDefault of the hook at
// nIndex continues below it.
struct SubclassFrame {
    SubclassChain* pChain;
    size_t nIndex;
};

// The hooks of one window and the procedure the window had before.
struct SubclassChain {
    HWND hWnd = nullptr;
    WNDPROC pfnPrevious = nullptr;
    bool bUnicode = false;
    // Oldest first; a hook removed while messages run leaves a null, so the
    // positions of running messages stay valid.
    std::vector<Subclass*> hooks;
    int nRunning = 0;       // messages of this window inside the chain
    bool bRemoved = false;  // a hook went while messages ran
    bool bDestroyed = false;

    static LRESULT CALLBACK WindowProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam);

    LRESULT CallPrevious(UINT nMsg, WPARAM wParam, LPARAM lParam) const {
        return bUnicode ? CallWindowProcW(pfnPrevious, hWnd, nMsg, wParam, lParam)
                        : CallWindowProcA(pfnPrevious, hWnd, nMsg, wParam, lParam);
    }
    LONG_PTR CurrentProc() const {
        return bUnicode ? GetWindowLongPtrW(hWnd, GWLP_WNDPROC) : GetWindowLongPtrA(hWnd, GWLP_WNDPROC);
    }
    bool OnTop() const { return CurrentProc() == reinterpret_cast<LONG_PTR>(&WindowProc); }
    void RestorePrevious() const {
        if (bUnicode)
            SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(pfnPrevious));
        else
            SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(pfnPrevious));
    }
    bool Empty() const {
        for (const Subclass* p : hooks)
            if (p) return false;
        return true;
    }

    // Runs the message through the hooks below position nEnd, then the
    // previous procedure.
    LRESULT Dispatch(size_t nEnd, UINT nMsg, WPARAM wParam, LPARAM lParam);
    void Detach(Subclass* pHook);
    void Release();
};

}  // namespace detail

namespace {

using detail::SubclassChain;
using detail::SubclassFrame;

// Windows with hooks, and the lock that keeps the table whole when windows of
// several threads are hooked; each chain itself is used only on its window's
// thread.
struct ChainTable {
    CriticalSection lock;
    std::unordered_map<HWND, SubclassChain*> chains;

    SubclassChain* Find(HWND hWnd) {
        ScopedLock guard(lock);
        const auto it = chains.find(hWnd);
        return it == chains.end() ? nullptr : it->second;
    }
    void Add(SubclassChain* pChain) {
        ScopedLock guard(lock);
        chains[pChain->hWnd] = pChain;
    }
    void Remove(SubclassChain* pChain) {
        ScopedLock guard(lock);
        const auto it = chains.find(pChain->hWnd);
        if (it != chains.end() && it->second == pChain) chains.erase(it);
    }
};

ChainTable& Table() {
    // Never destroyed: a window may still be hooked while the module unloads.
    static ChainTable* s_pTable = new ChainTable;
    return *s_pTable;
}

// Keeps a chain alive while a message runs in it.
class RunningScope {
public:
    explicit RunningScope(SubclassChain* pChain) : m_pChain(pChain) { ++pChain->nRunning; }
    ~RunningScope() {
        // A chain without hooks goes as soon as the window's procedure is its
        // own again (a subclass on top of it was removed).
        if (--m_pChain->nRunning == 0 &&
            (m_pChain->bRemoved || m_pChain->bDestroyed || m_pChain->hooks.empty()))
            m_pChain->Release();
    }
    RunningScope(const RunningScope&) = delete;
    RunningScope& operator=(const RunningScope&) = delete;

private:
    SubclassChain* m_pChain;
};

}  // namespace

namespace detail {

LRESULT SubclassChain::Dispatch(size_t nEnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
    RunningScope running(this);
    for (size_t i = nEnd; i-- > 0;) {
        Subclass* pHook = hooks[i];
        if (!pHook) continue;
        SubclassFrame frame = {this, i};
        SubclassFrame* pOuter = pHook->m_pFrame;
        pHook->m_pFrame = &frame;
        LRESULT lResult = 0;
        bool bHandled = false;
        try {
            bHandled = pHook->OnHookedMessage(nMsg, wParam, lParam, lResult);
        } catch (...) {
            // Nothing may unwind through user32.
            WriteLog("nortw::win::Subclass->exception caught");
        }
        // The hook may have gone during its handler (unhooked, or its window
        // destroyed); then it left nothing to restore.
        if (hooks.size() > i && hooks[i] == pHook) pHook->m_pFrame = pOuter;
        // The window ended during the handler: nothing below is left to call.
        if (bDestroyed) return lResult;
        // A handler that called CallDefault has run the rest of the chain.
        return bHandled ? lResult : Dispatch(i, nMsg, wParam, lParam);
    }
    return CallPrevious(nMsg, wParam, lParam);
}

void SubclassChain::Detach(Subclass* pHook) {
    for (Subclass*& p : hooks)
        if (p == pHook) p = nullptr;
    pHook->m_hHooked = nullptr;
    pHook->m_pChain = nullptr;
    pHook->m_pFrame = nullptr;
    bRemoved = true;
    if (nRunning == 0) Release();
}

// Once no message runs: drops removed hooks and, when none is left, gives
// the window its procedure back, if nobody subclassed it on top meanwhile;
// otherwise the chain stays in place, passing messages on.
void SubclassChain::Release() {
    if (bDestroyed) {
        delete this;
        return;
    }
    if (bRemoved) {
        size_t n = 0;
        for (Subclass* p : hooks)
            if (p) hooks[n++] = p;
        hooks.resize(n);
        bRemoved = false;
    }
    if (!hooks.empty() || !IsWindow(hWnd) || !OnTop()) return;
    RestorePrevious();
    Table().Remove(this);
    delete this;
}

LRESULT CALLBACK SubclassChain::WindowProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
    const ModuleCall call;
    SubclassChain* pChain = Table().Find(hWnd);
    if (!pChain)
        return DefWindowProcA(hWnd, nMsg, wParam, lParam);  // cannot happen: the chain outlives the procedure
    if (nMsg != WM_NCDESTROY) return pChain->Dispatch(pChain->hooks.size(), nMsg, wParam, lParam);

    // The window ends: every hook lets go, and the window's last message goes
    // to its own procedure.
    RunningScope running(pChain);
    for (Subclass*& p : pChain->hooks) {
        if (!p) continue;
        p->m_hHooked = nullptr;
        p->m_pChain = nullptr;
        p->m_pFrame = nullptr;
        p = nullptr;
    }
    if (pChain->OnTop()) pChain->RestorePrevious();
    Table().Remove(pChain);
    pChain->bDestroyed = true;
    return pChain->CallPrevious(nMsg, wParam, lParam);
}

}  // namespace detail

namespace {

// Puts a new chain's procedure in place of the window's; the chain is in the
// table before its procedure can be called.
SubclassChain* NewChain(HWND hWnd) {
    auto* pChain = new SubclassChain;
    pChain->hWnd = hWnd;
    // The window keeps its character set: the procedure is read and set
    // through the functions of that set.
    pChain->bUnicode = IsWindowUnicode(hWnd) != FALSE;
    pChain->pfnPrevious = reinterpret_cast<WNDPROC>(pChain->CurrentProc());
    try {
        Table().Add(pChain);
    } catch (...) {
        delete pChain;
        throw;
    }
    const LONG_PTR pfnOurs = reinterpret_cast<LONG_PTR>(&SubclassChain::WindowProc);
    if (!pChain->pfnPrevious || (pChain->bUnicode ? SetWindowLongPtrW(hWnd, GWLP_WNDPROC, pfnOurs)
                                                  : SetWindowLongPtrA(hWnd, GWLP_WNDPROC, pfnOurs)) == 0) {
        WriteLog("nortw::win::Subclass::Hook()->window procedure not replaced");
        Table().Remove(pChain);
        delete pChain;
        return nullptr;
    }
    return pChain;
}

}  // namespace

size_t Subclass::HookedWindowCount() {
    ScopedLock guard(Table().lock);
    return Table().chains.size();
}

bool Subclass::Hook(HWND hWnd) {
    if (m_hHooked || !hWnd || !IsWindow(hWnd)) return false;
    // A chain is used only on its window's thread.
    if (GetWindowThreadProcessId(hWnd, nullptr) != GetCurrentThreadId()) return false;
    try {
        SubclassChain* pChain = Table().Find(hWnd);
        if (!pChain) pChain = NewChain(hWnd);
        if (!pChain) return false;
        pChain->hooks.push_back(this);
        m_pChain = pChain;
        m_hHooked = hWnd;
        return true;
    } catch (...) {
        WriteLog("nortw::win::Subclass::Hook()->out of memory");
        return false;
    }
}

void Subclass::Unhook() {
    if (m_pChain) m_pChain->Detach(this);
    m_hHooked = nullptr;
}

LRESULT Subclass::CallDefault(UINT nMsg, WPARAM wParam, LPARAM lParam) {
    if (m_pFrame) return m_pFrame->pChain->Dispatch(m_pFrame->nIndex, nMsg, wParam, lParam);
    // Outside a message of the window: the control's own procedure.
    if (m_pChain) return m_pChain->CallPrevious(nMsg, wParam, lParam);
    return 0;
}

}  // namespace nortw::win
