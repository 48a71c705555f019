// Lifetime across modal loops. A host may destroy the interface from a
// callback made inside a modal loop that one of our objects runs (a modal
// dialog, a message box, the busy dialog inside the progress window's
// handler); a report from the host's timer may end a job from inside such a
// loop. Deleting the object there would pull it from under the loop and the
// frames around it. DeleteLater deletes an object at once when no modal loop
// of the module is running; otherwise it waits until the outermost module
// call (an operation of the interface, an export, a window or dialog
// procedure of the layer, a modal loop) has returned, so the object outlives
// the loop and every handler that could still use it.
//
// UI thread only, as everything of the window layer.
#pragma once

namespace nortw::win {

// Marks a call into the module for its lifetime. Declare it first in a
// procedure, before anything that touches the object it reaches.
class ModuleCall {
public:
    ModuleCall() noexcept;
    ~ModuleCall();
    ModuleCall(const ModuleCall&) = delete;
    ModuleCall& operator=(const ModuleCall&) = delete;
};

// Marks a modal loop of the module (a modal dialog, a message box) for its
// lifetime; it is a module call too.
class ModalLoop {
public:
    ModalLoop() noexcept;
    ~ModalLoop();
    ModalLoop(const ModalLoop&) = delete;
    ModalLoop& operator=(const ModalLoop&) = delete;

private:
    ModuleCall m_call;
};

// The object whose window is being created on this thread, for the
// creation message to name: WM_INITDIALOG and WM_NCCREATE carry a pointer
// that anyone can send, so a procedure takes it only when it is this one
// and its window has none yet. Nested creations restore the outer one.
class CreatingWindow {
public:
    explicit CreatingWindow(const void* pObject) noexcept;
    ~CreatingWindow();
    CreatingWindow(const CreatingWindow&) = delete;
    CreatingWindow& operator=(const CreatingWindow&) = delete;
    // True for the object being created; consumed, so a second creation
    // message for the same window is refused too.
    static bool Take(const void* pObject) noexcept;

private:
    const void* m_pPrevious;
};

// True when the message being handled was sent by another thread (or
// process): pointers in its parameters are not ours to read.
bool SentFromElsewhere() noexcept;

// True while a module call is on the stack.
bool InModuleCall() noexcept;
// True while a modal loop of the module runs.
bool InModalLoop() noexcept;
// Objects waiting for the outermost module call to return.
int PendingDeletes() noexcept;

// Runs pfnDelete(pObject) now, or, while a modal loop runs, once the
// outermost module call has returned. Never allocates or throws: an object
// that finds every slot taken is kept (a leak) rather than deleted under a
// running call.
void DeleteLater(void* pObject, void (*pfnDelete)(void*)) noexcept;

template <class T>
void DeleteLater(T* pObject) noexcept {
    if (pObject) DeleteLater(pObject, [](void* p) { delete static_cast<T*>(p); });
}

}  // namespace nortw::win
