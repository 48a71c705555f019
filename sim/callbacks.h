// The host's three callbacks, recording what the module passes. One recorder
// per process, as a host has one set of callbacks; tests clear it first.
#pragma once

#include <windows.h>

#include <functional>
#include <vector>

namespace sim {

enum class CallbackKind { Scan, Close, Cancel };

struct CallbackEvent {
    CallbackKind kind;
    DWORD dwUserData;  // scan and close
    BOOL bPreview;     // scan
};

class CallbackRecorder {
public:
    std::vector<CallbackEvent> events;
    // Run after an event is recorded, on the module's call: a host that
    // destroys the window from its close callback, say.
    std::function<void(const CallbackEvent&)> onEvent;

    void Clear() {
        events.clear();
        onEvent = nullptr;
    }
    size_t Count(CallbackKind kind) const;
    // The last event of the kind; null when there is none.
    const CallbackEvent* Last(CallbackKind kind) const;
};

CallbackRecorder& Callbacks();

void __cdecl OnScan(DWORD dwUserData, BOOL bPreview);
void __cdecl OnClose(DWORD dwUserData);
void __cdecl OnCancel();

}  // namespace sim
