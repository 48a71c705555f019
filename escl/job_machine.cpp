/*
 * Turns each report from the transport into the one Action to carry out next. The state set when a
 * request is handed out decides how its answer is read, so the caller reports back on one Action
 * before expecting another; a report that does not fit the state gets Op::None. Endings after the
 * start go through End, which keeps the error text while a DELETE is under way, and Finish then
 * makes it Done or Failed.
 */
#include "job_machine.h"

#include "quirks.h"
#include "status_xml.h"

namespace escl {

JobMachine::JobMachine(const Url& base, std::string strSettings, bool bFeeder, const Timings& timings)
    : m_base(base), m_strSettings(std::move(strSettings)), m_bFeeder(bFeeder), m_timings(timings) {}

Action JobMachine::Start() { return Post(); }

Action JobMachine::Post() {
    m_state = State::Posting;
    Action a;
    a.op = Op::Post;
    a.strPath = ResourcePath(m_base, "ScanJobs");
    a.strBody = m_strSettings;
    return a;
}

Action JobMachine::Fetch() {
    m_state = State::Fetching;
    Action a;
    a.op = Op::GetNext;
    a.strPath = m_strJob + "/NextDocument";
    return a;
}

// The refusing status is kept because the next OnAnswer brings the code of the ScannerStatus
// request instead.
Action JobMachine::ReadStatus(int nStatus) {
    m_nRefusal = nStatus;
    m_state = State::ReadingStatus;
    Action a;
    a.op = Op::GetStatus;
    a.strPath = ResourcePath(m_base, "ScannerStatus");
    return a;
}

// The count goes back to 0 when the job is accepted and at each page, so the bound holds per
// request. With nMaxRetries 3, three Retry answers in a row each lead to a wait and the fourth
// ends the job.
Action JobMachine::RetryOrEnd(State again, const char* pszGiveUp) {
    if (m_nRetries >= m_timings.nMaxRetries) return End(pszGiveUp);
    ++m_nRetries;
    m_retryOf = again;
    m_state = State::Waiting;
    Action a;
    a.op = Op::Wait;
    a.nDelayMs = m_timings.nRetryDelayMs;
    return a;
}

Action JobMachine::End(const std::string& strError) {
    m_strError = strError;
    if (m_strJob.empty()) return Finish();
    m_state = State::Deleting;
    Action a;
    a.op = Op::Delete;
    a.strPath = m_strJob;
    return a;
}

Action JobMachine::Finish() {
    m_state = State::Finished;
    Action a;
    a.op = m_strError.empty() ? Op::Done : Op::Failed;
    a.strError = m_strError;
    return a;
}

Action JobMachine::OnAnswer(int nStatus, const std::string& strLocation, const std::string& strBody) {
    switch (m_state) {
    case State::Posting: {
        const Reaction r = ReactionTo(Request::ScanJobs, nStatus, 0);
        if (nStatus == 201 || r == Reaction::Accept) {
            std::string why;
            if (!ResolveLocation(ResourcePath(m_base, "ScanJobs"), strLocation, &m_strJob, &why)) {
                // With the path empty, End sends no DELETE to an address that did not resolve.
                m_strJob.clear();
                return End("The scanner accepted the scan but " + why + ".");
            }
            // Checked only once the job's path is stored: the device has a job by now, and End
            // needs the path to delete it.
            if (m_bCancel) return End(std::string());
            m_nRetries = 0;
            return Fetch();
        }
        if (m_bCancel) return End(std::string());
        if (r == Reaction::Retry) {
            return RetryOrEnd(State::Posting,
                              "The scanner stayed busy and did not start the scan. Wait until it is ready, then scan again.");
        }
        return ReadStatus(nStatus);
    }
    case State::Fetching: {
        if (m_bCancel) return End(std::string());
        if (nStatus == 200) {
            // Counted before delivery; PageFailed takes it back.
            ++m_nPages;
            m_nRetries = 0;
            m_state = State::HoldingPage;
            Action a;
            a.op = Op::Page;
            return a;
        }
        const Reaction r = ReactionTo(Request::NextDocument, nStatus, m_nPages);
        if (r == Reaction::EndOfJob) return End(std::string());
        if (r == Reaction::Retry) {
            return RetryOrEnd(State::Fetching,
                              "The scanner did not deliver the page in time. Check the scanner, then scan again.");
        }
        return ReadStatus(nStatus);
    }
    case State::ReadingStatus: {
        DeviceStatus status;
        std::string why;
        std::string text = nStatus == 200 && ParseStatus(strBody.data(), strBody.size(), &status, &why)
                               ? StatusText(status, m_nRefusal, m_bFeeder)
                               : RefusalText(m_nRefusal);
        // A cancel outranks the refusal: the empty text ends the job as Done, not Failed.
        return End(m_bCancel ? std::string() : text);
    }
    case State::Deleting:
        (void)ReactionTo(Request::Delete, nStatus, m_nPages);  // every answer ends the job
        return Finish();
    default:
        return Action();
    }
}

Action JobMachine::OnNoAnswer(const std::string& strWhy) {
    switch (m_state) {
    case State::Posting:
    case State::Fetching:
        if (m_bCancel) return End(std::string());
        // While fetching, a job exists, so End still tries the DELETE; if that gets no answer
        // either, Finish reports this text.
        return End("The scanner does not answer (" + strWhy +
                   "). Check that it is switched on and connected to the network, then scan again.");
    case State::ReadingStatus:
        return End(m_bCancel ? std::string() : RefusalText(m_nRefusal));
    case State::Deleting:
        return Finish();
    default:
        return Action();
    }
}

Action JobMachine::OnWaited() {
    // A wait that runs out after Cancel finds the state Deleting or Finished and sends nothing.
    if (m_state != State::Waiting) return Action();
    if (m_bCancel) return End(std::string());
    return m_retryOf == State::Posting ? Post() : Fetch();
}

Action JobMachine::PageDelivered() {
    if (m_state != State::HoldingPage) return Action();
    if (m_bCancel || !m_bFeeder) return End(std::string());
    return Fetch();
}

Action JobMachine::PageFailed(const std::string& strWhy) {
    if (m_state != State::HoldingPage) return Action();
    --m_nPages;
    return End(m_bCancel ? std::string() : "The page broke off (" + strWhy + "). Check the scanner, then scan again.");
}

Action JobMachine::Cancel() {
    // Once the job is ending, a cancel neither sends a second DELETE nor marks the job as
    // cancelled.
    if (m_state == State::Finished || m_state == State::Deleting) return Action();
    m_bCancel = true;
    if (m_state == State::Idle) return Finish();
    // No answer is due in these two states that could pick up the flag, so the job must end here.
    if (m_state == State::Waiting || m_state == State::HoldingPage) return End(std::string());
    return Action();
}

}  // namespace escl
