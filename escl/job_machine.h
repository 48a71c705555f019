// One scan job on a device as a state machine: it sees only the answers
// (status code, Location, a status document) and says what to send next.
// The transport does the sending; the machine never waits itself.
//
//   POST ScanJobs -> 201 + Location -> GET NextDocument ... -> DELETE job
//
// 503 is retried after a delay a bounded number of times; 404/409/410 after
// a page end a feeder job; any other refusal reads ScannerStatus and ends
// with a text for the user. A job that exists on the device is deleted
// whatever way the job ends, as long as the device still answers.
#pragma once

#include <string>

#include "timings.h"
#include "url.h"

namespace escl {

enum class Op {
    None,       // a request is under way: wait for its answer
    Post,       // POST strPath with strBody (the ScanSettings document)
    GetNext,    // GET strPath (the job's NextDocument); a 200 body is the page
    GetStatus,  // GET strPath (ScannerStatus)
    Delete,     // DELETE strPath (the job)
    Wait,       // call OnWaited after nDelayMs
    Page,       // the answer's body is a page: deliver it, then PageDelivered or PageFailed
    Done,       // over: every page delivered (or cancelled when Cancelled())
    Failed,     // over with strError for the user
};

struct Action {
    Op op = Op::None;
    std::string strPath;
    std::string strBody;
    int nDelayMs = 0;
    std::string strError;
};

class JobMachine {
public:
    JobMachine(const Url& base, std::string strSettings, bool bFeeder, const Timings& timings);

    Action Start();
    // An HTTP answer to the last request. strLocation: its Location header;
    // strBody: its body, read only for a ScannerStatus answer.
    Action OnAnswer(int nStatus, const std::string& strLocation, const std::string& strBody);
    // The last request got no answer (connection refused, timeout, dropped).
    Action OnNoAnswer(const std::string& strWhy);
    Action OnWaited();
    // The page of the last Page action was delivered whole: the next page's
    // request (feeder), or the end of the job (flatbed).
    Action PageDelivered();
    // The page broke off (body stalled, connection dropped, undecodable).
    Action PageFailed(const std::string& strWhy);
    // The user cancelled. Op::None while a request is under way (its answer
    // then leads to the DELETE; abort it to hurry).
    Action Cancel();

    bool Cancelled() const { return m_bCancel; }
    bool Finished() const { return m_state == State::Finished; }
    int Pages() const { return m_nPages; }
    const std::string& JobPath() const { return m_strJob; }

private:
    enum class State { Idle, Posting, Fetching, Waiting, HoldingPage, ReadingStatus, Deleting, Finished };

    Action Post();
    Action Fetch();
    Action ReadStatus(int nStatus);
    // Deletes the job when there is one, then ends with strError (empty: Done).
    // A bounded retry of the request of state again after the delay, or the end with pszGiveUp.
    Action RetryOrEnd(State again, const char* pszGiveUp);
    Action End(const std::string& strError);
    Action Finish();

    Url m_base;
    std::string m_strSettings;
    bool m_bFeeder;
    Timings m_timings;
    State m_state = State::Idle;
    State m_retryOf = State::Idle;
    std::string m_strJob;
    std::string m_strError;
    int m_nPages = 0;
    int m_nRetries = 0;
    int m_nRefusal = 0;
    bool m_bCancel = false;
};

}  // namespace escl
