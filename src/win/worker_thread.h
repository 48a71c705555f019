// A worker thread that the user-interface thread can wait for without a
// deadlock: while it waits it keeps handling its messages, so a worker that
// reports through window messages (posted, or even sent) always gets through.
// The worker must still post rather than send where it can: a sent message
// runs inside whatever the UI thread is doing at that moment.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>

#include "win/handles.h"

namespace nortw::win {

class WorkerThread {
public:
    WorkerThread() = default;
    // Joins a thread still running.
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Starts fnBody on a new thread; false when one is already running or the
    // thread could not be created. Exceptions of the body end the thread and
    // are traced.
    bool Start(std::function<void()> fnBody);
    bool Running() const;
    // Asks the body to stop; the body polls StopRequested.
    void RequestStop() { m_bStop = true; }
    bool StopRequested() const { return m_bStop; }
    // Waits until the thread has ended, handling this thread's messages
    // meanwhile. A WM_QUIT seen while waiting is posted again afterwards.
    // Does nothing on the worker itself.
    void Join();

private:
    static DWORD WINAPI ThreadProc(LPVOID pParam);

    KernelHandle m_thread;
    DWORD m_dwThreadId = 0;
    std::function<void()> m_fnBody;
    std::atomic<bool> m_bStop{false};
};

}  // namespace nortw::win
