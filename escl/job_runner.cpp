/*
 * Drives a scan job from a worker thread: Run takes the next action from a JobMachine, carries it
 * out with an HttpClient and hands the outcome back, until the action is Done or Failed. Documents
 * pass through m_pages, filled by Run and emptied by TakePage; one condition variable wakes
 * callers for a page and the worker for room. m_mutex guards the state they share and is not held
 * while a request runs, so that Cancel can get in. Start ends a former job before it resets that
 * state.
 */
#include "job_runner.h"

#include <chrono>

#include "http_client.h"
#include "job_machine.h"

namespace escl {
namespace {

constexpr size_t kQueueAhead = 2;  // documents fetched before the transfers take them

}  // namespace

JobRunner::JobRunner() = default;

JobRunner::~JobRunner() {
    Cancel();
    Join();
}

std::unique_ptr<HttpClient> JobRunner::NewClient(const Url& base, const Timings& timings) const {
    auto client = std::make_unique<HttpClient>(base, timings);
    client->SetPin(m_strPin);
    return client;
}

bool JobRunner::Start(const Url& base, const Timings& timings, const std::string& strPin, std::string strSettings,
                      bool bFeeder, HWND hNotify, UINT nMsg) {
    // Before the lock is taken: Cancel locks the same non-recursive mutex, and the worker needs it
    // to finish, so joining with it held would never return.
    Cancel();
    Join();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pages.clear();
    m_bCancel = m_bEnded = m_bCancelled = m_bDeleting = false;
    m_nPages = m_nTaken = 0;
    m_strError.clear();
    m_strJobPath.clear();
    m_base = base;
    m_timings = timings;
    if (m_changed) ResetEvent(m_changed.get());
    m_hNotify = hNotify;
    m_nMsg = nMsg;
    m_strPin = strPin;
    m_pClient = NewClient(base, timings);
    try {
        // The new thread stops at its first lock until Start returns, so it does not see half-set
        // members. m_strPin is set before NewClient above, which reads it.
        m_thread = std::thread(&JobRunner::Run, this, base, timings, std::move(strSettings), bFeeder);
    } catch (...) {
        m_bEnded = true;
        m_strError = "the scan could not be started (no thread)";
        return false;
    }
    return true;
}

void JobRunner::Cancel() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_thread.joinable() || m_bEnded || m_bCancel) return;  // a second cancel must not abort the DELETE
    m_bCancel = true;
    if (m_pClient && !m_bDeleting) m_pClient->Abort();
    // Closing a request's handle does not end a request that waits for its
    // answer everywhere (not under Wine): the DELETE goes out beside it now,
    // which also makes the device end that request; the worker's own DELETE
    // follows when its request returns, and the device ignores it.
    if (!m_bDeleting && !m_strJobPath.empty() && !m_deleter.joinable()) {
        try {
            // The client and the path are made here, with the mutex held, and owned by the thread,
            // which touches no member and so needs no lock. Its answer is dropped.
            m_deleter = std::thread([client = NewClient(m_base, m_timings), path = m_strJobPath] {
                HttpAnswer answer;
                std::string why;
                client->Send("DELETE", path, std::string(), kMaxXmlBodyBytes, &answer, &why);
            });
        } catch (...) {
            // No thread: the worker's DELETE still comes.
        }
    }
    Changed();
}

void JobRunner::Join() {
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id()) m_thread.join();
    if (m_deleter.joinable()) m_deleter.join();
}

void JobRunner::Changed() {
    // Two kinds of waiter: threads blocked on m_cv, and one that waits for the event among its
    // messages. The event is manual-reset and stays set until somebody resets it.
    m_cv.notify_all();
    if (m_changed) SetEvent(m_changed.get());
}

void JobRunner::Notify() {
    if (m_hNotify) PostMessageA(m_hNotify, m_nMsg, 0, 0);
}

void JobRunner::Run(Url base, Timings timings, std::string strSettings, bool bFeeder) {
    JobMachine machine(base, std::move(strSettings), bFeeder, timings);
    Action a = machine.Start();
    bool bCancelSeen = false;
    // Each step is a request, a wait or a page; the machine bounds their
    // number (retries, feeder sheets), this bounds a machine gone wrong.
    for (int step = 0; step < 100000; ++step) {
        {
            // A cancel that came between two requests is handled here, once: the client may have
            // been aborted, so a fresh one carries what the machine still sends. The pending
            // action gives way unless the machine answers None.
            std::unique_lock<std::mutex> lock(m_mutex);
            if (m_bCancel && !bCancelSeen) {
                bCancelSeen = true;
                // The DELETE still has to go out.
                m_pClient = NewClient(base, timings);
                lock.unlock();
                const Action c = machine.Cancel();
                if (c.op != Op::None) a = c;
            }
        }
        switch (a.op) {
        case Op::Post:
        case Op::GetNext:
        case Op::GetStatus:
        case Op::Delete: {
            HttpClient* client;
            {
                // The pointer outlives the lock because only this thread replaces m_pClient while
                // it runs. m_bDeleting is set in the same step, so Cancel sees it before the
                // DELETE starts and does not abort it.
                std::lock_guard<std::mutex> lock(m_mutex);
                client = m_pClient.get();
                m_bDeleting = a.op == Op::Delete;
            }
            const char* method = a.op == Op::Post ? "POST" : a.op == Op::Delete ? "DELETE" : "GET";
            HttpAnswer answer;
            std::string why;
            const bool ok = client->Send(method, a.strPath, a.strBody,
                                         a.op == Op::GetNext ? kMaxDocumentBytes : kMaxXmlBodyBytes, &answer, &why);
            bool bCancelNow;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                // The cancel came while the request was under way. The machine learns of it before
                // the outcome; the action it returns is dropped, since OnNoAnswer or OnAnswer
                // gives the next one.
                bCancelNow = m_bCancel && !bCancelSeen;
                if (bCancelNow) {
                    bCancelSeen = true;
                    m_pClient = NewClient(base, timings);
                }
            }
            if (bCancelNow) machine.Cancel();
            if (!ok) {
                a = machine.OnNoAnswer(why);
            } else {
                const std::string body(answer.body.begin(), answer.body.end());
                const bool bPage = a.op == Op::GetNext && answer.nStatus == 200;
                a = machine.OnAnswer(answer.nStatus, answer.strLocation, bPage ? std::string() : body);
                {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    m_strJobPath = machine.JobPath();
                }
                if (a.op == Op::Page) {
                    {
                        std::unique_lock<std::mutex> lock(m_mutex);
                        // With one page waiting and a second pushed, the size is 2 and the wait
                        // below holds the worker until TakePage brings it to 1 or a cancel comes.
                        m_pages.push_back(std::move(answer.body));
                        ++m_nPages;
                        Changed();
                        // Fetch ahead only as far as the transfers keep up.
                        m_cv.wait(lock, [&] { return m_pages.size() < kQueueAhead || m_bCancel; });
                    }
                    Notify();
                    a = machine.PageDelivered();
                }
            }
            break;
        }
        case Op::Wait: {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_cv.wait_for(lock, std::chrono::milliseconds(a.nDelayMs), [&] { return m_bCancel; });
            lock.unlock();
            a = machine.OnWaited();
            break;
        }
        case Op::Page:
            a = machine.PageDelivered();
            break;
        case Op::None:
            // A cancel seen while nothing was under way: the machine had
            // nothing to send; it is over.
            a = machine.Finished() ? Action{Op::Done} : machine.Cancel();
            if (a.op == Op::None) a.op = Op::Done;
            break;
        case Op::Done:
        case Op::Failed: {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Pages, reason and end change under one lock, so a caller that sees m_bEnded also
            // sees the final error. A cancelled job gives up its queued pages; a failed one keeps
            // them.
            m_bEnded = true;
            m_bCancelled = machine.Cancelled();
            if (a.op == Op::Failed) m_strError = a.strError;
            if (m_bCancelled) m_pages.clear();
            Changed();
            Notify();
            return;
        }
        }
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bEnded = true;
    m_strError = "the scan did not end";
    Changed();
    Notify();
}

bool JobRunner::TakePage(std::vector<uint8_t>* pDocument, std::string* pError) {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_cv.wait(lock, [&] { return !m_pages.empty() || m_bEnded || !m_thread.joinable(); });
    // The queue comes before the end: if a job fails with one page queued, this call still
    // delivers it and the next returns false with the reason.
    if (!m_pages.empty()) {
        *pDocument = std::move(m_pages.front());
        m_pages.pop_front();
        ++m_nTaken;
        Changed();
        return true;
    }
    *pError = m_strError;
    return false;
}

int JobRunner::PagesLeft() {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_cv.wait(lock, [&] { return !m_pages.empty() || m_bEnded || !m_thread.joinable(); });
    // While the job runs the answer is -1 even with a page queued, because the count is not final.
    // Ended with two queued gives 2, ended and empty 0.
    if (m_bEnded) return static_cast<int>(m_pages.size());
    return -1;
}

bool JobRunner::Settled() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return !m_pages.empty() || m_bEnded || !m_thread.joinable();
}

bool JobRunner::Finished() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_bEnded;
}

std::string JobRunner::Error() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_strError;
}

bool JobRunner::Cancelled() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_bCancelled;
}

int JobRunner::Pages() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nPages;
}

}  // namespace escl
