/*
 * Turns each callback into an event appended to one process-wide recorder, then hands that event
 * to the recorder's optional hook. The three entry points differ only in the kind and arguments
 * they store. Count and Last read the history back, Last by searching from the newest event.
 */
#include "sim/callbacks.h"

#include <type_traits>

#include "NorTwUI.h"

namespace sim {

// The callbacks must have exactly the types the module calls.
static_assert(std::is_same<decltype(&OnScan), ScanCallback>::value, "scan callback");
static_assert(std::is_same<decltype(&OnClose), CloseCallback>::value, "close callback");
static_assert(std::is_same<decltype(&OnCancel), CancelCallback>::value, "cancel callback");

size_t CallbackRecorder::Count(CallbackKind kind) const {
    size_t n = 0;
    for (const CallbackEvent& e : events)
        if (e.kind == kind) ++n;
    return n;
}

const CallbackEvent* CallbackRecorder::Last(CallbackKind kind) const {
    for (auto it = events.rbegin(); it != events.rend(); ++it)
        if (it->kind == kind) return &*it;
    return nullptr;
}

CallbackRecorder& Callbacks() {
    static CallbackRecorder recorder;
    return recorder;
}

namespace {

void Add(const CallbackEvent& e) {
    CallbackRecorder& r = Callbacks();
    r.events.push_back(e);
    // The event is stored before the hook runs, so a hook that calls Count or Last already sees
    // it.
    if (r.onEvent) r.onEvent(e);
}

}  // namespace

void __cdecl OnScan(DWORD dwUserData, BOOL bPreview) { Add({CallbackKind::Scan, dwUserData, bPreview}); }
void __cdecl OnClose(DWORD dwUserData) { Add({CallbackKind::Close, dwUserData, FALSE}); }
void __cdecl OnCancel() { Add({CallbackKind::Cancel, 0, FALSE}); }

}  // namespace sim
