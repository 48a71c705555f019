#include "win/deferred_delete.h"

#include <vector>

#include "log/log.h"

namespace nortw::win {

namespace {

struct Pending {
    void* pObject;
    void (*pfnDelete)(void*);
};

int g_nDepth = 0;
int g_nModalDepth = 0;
std::vector<Pending>& PendingList() {
    static std::vector<Pending> s_pending;
    return s_pending;
}

// With the depth held at one, a delete that calls into the module again
// (a window destroyed, its procedure entered) does not run the list twice.
void RunPending() noexcept {
    std::vector<Pending>& pending = PendingList();
    ++g_nDepth;
    while (!pending.empty()) {
        const Pending p = pending.front();
        pending.erase(pending.begin());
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
    if (--g_nDepth == 0 && !PendingList().empty()) RunPending();
}

ModalLoop::ModalLoop() noexcept {
    ++g_nModalDepth;
}

ModalLoop::~ModalLoop() {
    --g_nModalDepth;
}

bool InModalLoop() noexcept {
    return g_nModalDepth > 0;
}

bool InModuleCall() noexcept {
    return g_nDepth > 0;
}

int PendingDeletes() noexcept {
    return static_cast<int>(PendingList().size());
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
    try {
        PendingList().push_back(Pending{pObject, pfnDelete});
    } catch (...) {
        WriteLog("nortw::win::DeleteLater()->no memory, object kept");
    }
}

}  // namespace nortw::win
