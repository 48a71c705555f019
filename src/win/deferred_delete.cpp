#include "win/deferred_delete.h"

#include <windows.h>

#include "log/log.h"

namespace nortw::win {

namespace {

struct Pending {
    void* pObject;
    void (*pfnDelete)(void*);
};

int g_nDepth = 0;
int g_nModalDepth = 0;

// Fixed slots: deferring happens in destructors and teardown paths, which
// must not allocate or throw. More objects than slots waiting at once is
// beyond any real nesting of loops; such an object is kept (a leak).
constexpr int kSlots = 64;
Pending g_pending[kSlots] = {};
int g_nPending = 0;

// With the depth held at one, a delete that calls into the module again
// (a window destroyed, its procedure entered) does not run the list twice;
// what it defers in turn is run by this loop too.
void RunPending() noexcept {
    ++g_nDepth;
    while (g_nPending > 0) {
        const Pending p = g_pending[0];
        for (int i = 1; i < g_nPending; ++i) g_pending[i - 1] = g_pending[i];
        g_pending[--g_nPending] = Pending{nullptr, nullptr};
        try {
            p.pfnDelete(p.pObject);
        } catch (...) {
            WriteLog("nortw::win::DeleteLater()->exception caught");
        }
    }
    --g_nDepth;
}

}  // namespace

ModuleCall::ModuleCall() noexcept {
    ++g_nDepth;
}

ModuleCall::~ModuleCall() {
    if (--g_nDepth == 0 && g_nPending > 0) RunPending();
}

ModalLoop::ModalLoop() noexcept {
    ++g_nModalDepth;
}

ModalLoop::~ModalLoop() {
    --g_nModalDepth;
}

namespace {
const void* g_pCreating = nullptr;
}  // namespace

CreatingWindow::CreatingWindow(const void* pObject) noexcept : m_pPrevious(g_pCreating) {
    g_pCreating = pObject;
}

CreatingWindow::~CreatingWindow() {
    g_pCreating = m_pPrevious;
}

bool CreatingWindow::Take(const void* pObject) noexcept {
    if (!pObject || pObject != g_pCreating) return false;
    g_pCreating = nullptr;
    return true;
}

bool SentFromElsewhere() noexcept {
    return (InSendMessageEx(nullptr) & (ISMEX_SEND | ISMEX_NOTIFY | ISMEX_CALLBACK)) != 0;
}

bool InModalLoop() noexcept {
    return g_nModalDepth > 0;
}

bool InModuleCall() noexcept {
    return g_nDepth > 0;
}

int PendingDeletes() noexcept {
    return g_nPending;
}

void DeleteLater(void* pObject, void (*pfnDelete)(void*)) noexcept {
    if (!pObject || !pfnDelete) return;
    if (g_nModalDepth == 0 || g_nDepth == 0) {
        try {
            pfnDelete(pObject);
        } catch (...) {
            WriteLog("nortw::win::DeleteLater()->exception caught");
        }
        return;
    }
    if (g_nPending == kSlots) {
        WriteLog("nortw::win::DeleteLater()->no slot left, object kept");
        return;
    }
    g_pending[g_nPending++] = Pending{pObject, pfnDelete};
}

}  // namespace nortw::win
