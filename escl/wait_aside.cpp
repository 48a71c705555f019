#include "wait_aside.h"

#include <windows.h>

#include <thread>

namespace escl {

bool RunAside(const std::function<void()>& work) {
    HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::thread worker;
    try {
        if (done) worker = std::thread([&] {
            work();
            SetEvent(done);
        });
    } catch (...) {
    }
    if (!worker.joinable()) {
        if (done) CloseHandle(done);
        work();
        return false;
    }
    // Sent messages are answered inside PeekMessage; of the posted ones only
    // WM_PAINT is taken, the rest wait for the caller's own loop.
    while (MsgWaitForMultipleObjects(1, &done, FALSE, INFINITE, QS_PAINT | QS_SENDMESSAGE) == WAIT_OBJECT_0 + 1) {
        // A window that never validates itself must not hold us here.
        MSG msg;
        for (int i = 0; i < 64 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE | PM_QS_PAINT); ++i) DispatchMessageW(&msg);
    }
    worker.join();
    CloseHandle(done);
    return true;
}

}  // namespace escl
