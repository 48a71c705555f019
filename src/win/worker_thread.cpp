/*
 * Runs one body at a time on its own thread: Start stores the body and hands this object to
 * ThreadProc, and Join waits while pumping messages, then drops the handle and the body.
 */
#include "win/worker_thread.h"

#include "log/log.h"

namespace nortw::win {

WorkerThread::~WorkerThread() {
    Join();
}

bool WorkerThread::Start(std::function<void()> fnBody) {
    if (Running()) return false;
    Join();  // closes the handle of an earlier run
    m_bStop = false;
    // Stored before the thread is created, since ThreadProc may read it at once.
    m_fnBody = std::move(fnBody);
    m_thread.reset(CreateThread(nullptr, 0, &WorkerThread::ThreadProc, this, 0, &m_dwThreadId));
    return static_cast<bool>(m_thread);
}

bool WorkerThread::Running() const {
    return m_thread && WaitForSingleObject(m_thread.get(), 0) == WAIT_TIMEOUT;
}

DWORD WINAPI WorkerThread::ThreadProc(LPVOID pParam) {
    auto* pThis = static_cast<WorkerThread*>(pParam);
    // An exception that left the thread procedure would end the whole process.
    try {
        pThis->m_fnBody();
    } catch (...) {
        WriteLog("nortw::win::WorkerThread::ThreadProc()->exception caught");
    }
    return 0;
}

void WorkerThread::Join() {
    // On the worker itself the wait would never end.
    if (!m_thread || GetCurrentThreadId() == m_dwThreadId) return;
    bool bQuit = false;
    WPARAM nQuitCode = 0;
    for (;;) {
        HANDLE hThread = m_thread.get();
        const DWORD dwWait = MsgWaitForMultipleObjects(1, &hThread, FALSE, INFINITE, QS_ALLINPUT);
        if (dwWait != WAIT_OBJECT_0 + 1) break;  // the thread ended, or the wait failed
        MSG msg;
        // PeekMessage also delivers messages the worker sends to our windows.
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // Posted again here, it would be fetched by this same loop without end, so its code is
            // kept until the wait is over.
            if (msg.message == WM_QUIT) {
                bQuit = true;
                nQuitCode = msg.wParam;
                continue;
            }
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    m_thread.reset();
    m_fnBody = nullptr;
    if (bQuit) PostQuitMessage(static_cast<int>(nQuitCode));
}

}  // namespace nortw::win
