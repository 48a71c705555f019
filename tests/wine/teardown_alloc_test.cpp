// Tearing an interface down while memory runs out: the program replaces the
// global allocation functions, so that every allocation fails while the host
// destroys the interface (through the module's code linked into this
// program). A destructor that throws ends the process in std::terminate.
#include <windows.h>

#include <gtest/gtest.h>
#include <stdlib.h>

#include <new>

#include "harness/harness.h"
#include "host/twain_gui_impl.h"
#include "sim/sim.h"

namespace {
volatile bool g_bAllocationsFail = false;
}  // namespace

void* operator new(size_t n) {
    if (!g_bAllocationsFail)
        if (void* p = malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](size_t n) {
    return operator new(n);
}
void* operator new(size_t n, const std::nothrow_t&) noexcept {
    return g_bAllocationsFail ? nullptr : malloc(n ? n : 1);
}
void* operator new[](size_t n, const std::nothrow_t& tag) noexcept {
    return operator new(n, tag);
}
void operator delete(void* p) noexcept {
    free(p);
}
void operator delete[](void* p) noexcept {
    free(p);
}
void operator delete(void* p, size_t) noexcept {
    free(p);
}
void operator delete[](void* p, size_t) noexcept {
    free(p);
}

namespace {

using sim::CallbackKind;

// Destroys the interface as DestroyUIInstance does, with every allocation
// failing meanwhile.
void DestroyWhileAllocationsFail(CTwainGUIImpl* pGui) {
    g_bAllocationsFail = true;
    pGui->DeletingDtor(1);
    g_bAllocationsFail = false;
}

void CALLBACK CloseTheModalDialog(HWND, UINT, UINT_PTR nId, DWORD) {
    HWND hWnd = FindWindowA("#32770", nullptr);
    if (!hWnd || GetWindowThreadProcessId(hWnd, nullptr) != GetCurrentThreadId()) return;
    KillTimer(nullptr, nId);
    PostMessageA(hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

class TeardownTest : public harness::HostTest {};

// Shown modeless, and shown modal with the interface destroyed from the close
// callback inside the loop (its dialog then waits for ShowUI): the process
// survives, every window goes, and a second interface works.
TEST_F(TeardownTest, DestroyingTheInterfaceNeverThrows) {
    for (bool bModal : {false, true}) {
        SCOPED_TRACE(bModal ? "modal" : "modeless");
        sim::SimCore core(sim::TypicalCore());
        sim::HostRecord record;
        harness::BoxAnswerer answerer;
        CTwainGUIImpl* pGui = new CTwainGUIImpl(false);
        pGui->SetScanCore(&core);
        pGui->SetScanSettings(record.get());
        pGui->SetCloseCallback(&sim::OnClose, 1);
        HWND hWnd = nullptr;
        if (bModal) {
            CTwainGUIImpl* pShown = pGui;
            sim::Callbacks().onEvent = [&](const sim::CallbackEvent& e) {
                if (e.kind != CallbackKind::Close || !pGui) return;
                hWnd = pGui->GetWindowHandle();
                DestroyWhileAllocationsFail(pGui);
                pGui = nullptr;
            };
            SetTimer(nullptr, 0, 100, &CloseTheModalDialog);
            EXPECT_TRUE(pShown->ShowUI(FALSE, TRUE, nullptr));
            sim::Callbacks().onEvent = nullptr;
            EXPECT_EQ(pGui, nullptr);
        } else {
            ASSERT_TRUE(pGui->ShowUI(FALSE, FALSE, nullptr));
            hWnd = pGui->GetWindowHandle();
            DestroyWhileAllocationsFail(pGui);
        }
        ASSERT_NE(hWnd, nullptr);
        EXPECT_FALSE(IsWindow(hWnd));
        sim::Callbacks().Clear();
    }
    CTwainGUIImpl* pAgain = new CTwainGUIImpl(false);
    sim::SimCore core(sim::TypicalCore());
    sim::HostRecord record;
    pAgain->SetScanCore(&core);
    pAgain->SetScanSettings(record.get());
    EXPECT_TRUE(pAgain->ShowUI(FALSE, FALSE, nullptr));
    EXPECT_TRUE(IsWindow(pAgain->GetWindowHandle()));
    pAgain->DeletingDtor(1);
}

}  // namespace
