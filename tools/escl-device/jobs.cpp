/*
 * Keeps the table of scan jobs and decides what a request for the next page gets. A job is created
 * with a page total, asked for its next step, and moved on only when a page is reported as
 * delivered, so asking again without delivery offers the same page. It closes at its end, on a jam
 * or by deletion, and stays in the table for the listing. The feeder's sheet count and jam flag
 * belong to the device, not to a job. Public methods that touch this state hold one mutex
 * throughout.
 */
#include "jobs.h"

#include <stdio.h>

namespace escl_device {

namespace {
constexpr size_t kJobHistory = 64;
}

// The caller must hold m_mutex; it is not recursive, so locking here would deadlock. The pointer
// goes into the vector and is good only until a job is added or erased.
JobTable::Job* JobTable::Find(const std::string& uuid) {
    for (Job& j : m_jobs)
        if (j.uuid == uuid) return &j;
    return nullptr;
}

std::string JobTable::Create(const ScanRequest& r) {
    std::lock_guard<std::mutex> lock(m_mutex);
    int open = 0;
    for (const Job& j : m_jobs) open += j.open;
    if (open >= kMaxOpenJobs) return std::string();
    // Closed jobs beyond the history are forgotten, oldest first.
    while (m_jobs.size() >= kJobHistory) {
        // Jobs are appended, so the first closed one is the oldest. If all are open, the break
        // keeps the loop from running forever.
        auto it = m_jobs.begin();
        while (it != m_jobs.end() && it->open) ++it;
        if (it == m_jobs.end()) break;
        m_jobs.erase(it);
    }
    // The text is 36 characters, and its lowercase hex digits and dashes fit the pattern of the
    // job routes.
    char uuid[40];
    snprintf(uuid, sizeof uuid, "a1b2c3d4-0000-4000-8000-%012x", ++m_counter);
    Job j;
    j.uuid = uuid;
    j.request = r;
    // Three sheets make 3 pages one-sided and 6 in duplex; a platen job has one page.
    j.total = r.feeder ? m_sheets * (r.duplex ? 2 : 1) : 1;
    j.busyLeft = m_profile.busyBeforePage;
    if (r.feeder) {
        m_sheetsLeft = m_sheets;
        m_jammed = false;
    }
    m_jobs.push_back(j);
    return j.uuid;
}

NextStep JobTable::Next(const std::string& uuid) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Job* j = Find(uuid);
    if (!j || !j->open) return {NextStep::NotFound, 0, 404, {}};
    // With busyBeforePage at 2, two calls get Busy and the third gets the page. Once the pages are
    // out this is skipped, so the end is reported without a wait.
    if (j->delivered < j->total && j->busyLeft > 0) {
        --j->busyLeft;
        return {NextStep::Busy, 0, 503, j->request};
    }
    if (j->request.feeder && m_profile.feederFault == FeederFault::Jam) {
        // The first sheet jams: the job is aborted, the paper stays.
        j->open = false;
        j->state = "Aborted";
        m_jammed = true;
        return {NextStep::Jam, 0, 409, j->request};
    }
    if (j->delivered < j->total) return {NextStep::Page, j->delivered, 200, j->request};
    j->open = false;
    j->state = "Completed";
    // The job is now closed, so a further call finds it not open and gets NotFound.
    return {NextStep::End, 0, j->request.feeder ? m_profile.feederEndStatus : 404, j->request};
}

void JobTable::Delivered(const std::string& uuid, int page) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Job* j = Find(uuid);
    if (!j || !j->open || j->delivered != page) return;
    ++j->delivered;
    j->busyLeft = m_profile.busyBeforePage;  // the next page is not scanned yet either
    // A sheet leaves the feeder with its last side.
    if (j->request.feeder && (!j->request.duplex || page % 2 == 1) && m_sheetsLeft > 0) --m_sheetsLeft;
}

void JobTable::Undelivered(const std::string& uuid, int page) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Job* j = Find(uuid);
    if (!j || !j->open || j->delivered != page + 1) return;
    --j->delivered;
    // In duplex, only taking back page 1, 3, 5 and so on returns a sheet, mirroring Delivered. The
    // bound holds if a new job has refilled the feeder meanwhile.
    if (j->request.feeder && (!j->request.duplex || page % 2 == 1) && m_sheetsLeft < m_sheets) ++m_sheetsLeft;
}

const char* JobTable::AdfState() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_profile.feederFault == FeederFault::CoverOpen) return "ScannerAdfHatchOpen";
    if (m_jammed) return "ScannerAdfJam";
    return m_sheetsLeft > 0 ? "ScannerAdfLoaded" : "ScannerAdfEmpty";
}

bool JobTable::FeederLoaded() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_sheetsLeft > 0;
}

bool JobTable::Delete(const std::string& uuid) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Job* j = Find(uuid);
    if (!j || !j->open) return false;
    j->open = false;
    // Delivering the last page does not close a job, so a client that deletes it afterwards leaves
    // it Completed; with pages outstanding it is Canceled.
    j->state = j->delivered < j->total ? "Canceled" : "Completed";
    return true;
}

bool JobTable::PageComing(const std::string& uuid) {
    std::lock_guard<std::mutex> lock(m_mutex);
    const Job* j = Find(uuid);
    return j && j->open && j->delivered < j->total;
}

bool JobTable::AnyOpen() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const Job& j : m_jobs)
        if (j.open) return true;
    return false;
}

std::vector<JobInfo> JobTable::OpenJobs() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<JobInfo> v;
    for (const Job& j : m_jobs)
        if (j.open)
            v.push_back({"/eSCL/ScanJobs/" + j.uuid, j.uuid, j.delivered, j.total - j.delivered, j.state});
    return v;
}

std::string JobTable::Listing() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::string s;
    for (const Job& j : m_jobs) {
        s += j.uuid + (j.open ? " open " : " closed ") + j.state + " pages=" + std::to_string(j.delivered) +
             "/" + std::to_string(j.total) + " " + Describe(j.request) + "\n";
    }
    return s;
}

}  // namespace escl_device
