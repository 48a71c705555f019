// One eSCL job on a worker thread: the job machine's requests sent through
// the transport, the pages' documents queued for the transfers (at most two
// ahead), the end and its reason kept. The owner window hears of every new
// page and of the end through a posted message, and an event is set for a
// thread that waits for them while it handles its messages; nothing here
// ever waits on the user-interface thread.
#pragma once

#include <windows.h>

#include <stdint.h>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "timings.h"
#include "url.h"
#include "win/handles.h"

namespace escl {

class HttpClient;

class JobRunner {
public:
    JobRunner();
    ~JobRunner();  // cancels and joins
    JobRunner(const JobRunner&) = delete;
    JobRunner& operator=(const JobRunner&) = delete;

    // hNotify/nMsg: posted on every page and at the end (may be null).
    // strPin: the accepted fingerprint of a self-signed device (may be empty).
    bool Start(const Url& base, const Timings& timings, const std::string& strPin, std::string strSettings, bool bFeeder,
               HWND hNotify, UINT nMsg);
    // Stops the job: the request under way is aborted, the job deleted on
    // the device. Returns at once.
    void Cancel();
    // Waits until the worker has ended (bounded by the timings).
    void Join();

    // Waits until a page is queued or the job has ended. A page: true with
    // its document. No page: false, and *pError is empty at a regular end.
    bool TakePage(std::vector<uint8_t>* pDocument, std::string* pError);
    // Waits until it is known whether another page comes: 0 none, -1 more
    // may come, n queued and the job over.
    int PagesLeft();
    // Whether TakePage and PagesLeft would answer at once: a page is queued
    // or the job has ended.
    bool Settled();
    // Set whenever a page is queued or the job ends; the waiter resets it
    // before it asks Settled.
    HANDLE ChangeEvent() const { return m_changed.get(); }
    bool Finished();
    bool Running() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_thread.joinable() && !m_bEnded;
    }
    std::string Error();
    bool Cancelled();
    int Pages();
    // Pages taken by TakePage so far.
    int Taken() const { return m_nTaken; }

private:
    void Run(Url base, Timings timings, std::string strSettings, bool bFeeder);
    std::unique_ptr<HttpClient> NewClient(const Url& base, const Timings& timings) const;
    void Notify();
    // With the mutex held: the queue or the end changed.
    void Changed();

    std::thread m_thread;
    // Sends the DELETE of a cancelled job at once, beside a request of the
    // worker's that is still waiting for its answer.
    std::thread m_deleter;
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    std::deque<std::vector<uint8_t>> m_pages;
    std::unique_ptr<HttpClient> m_pClient;
    bool m_bCancel = false;
    bool m_bDeleting = false;  // the DELETE under way is never aborted
    bool m_bEnded = false;
    bool m_bCancelled = false;
    int m_nPages = 0;
    int m_nTaken = 0;
    std::string m_strError;
    std::string m_strPin;
    Url m_base;
    Timings m_timings;
    std::string m_strJobPath;  // the job on the device, once it exists
    HWND m_hNotify = nullptr;
    UINT m_nMsg = 0;
    nortw::win::KernelHandle m_changed{CreateEventA(nullptr, TRUE, FALSE, nullptr)};
};

}  // namespace escl
