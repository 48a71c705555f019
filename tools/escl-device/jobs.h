// The device's scan jobs: what NextDocument answers next and what is left
// open. Thread-safe; the server calls it from its worker threads.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "escl_xml.h"
#include "profiles.h"
#include "scan_request.h"

namespace escl_device {

struct NextStep {
    enum Kind { NotFound, Busy, Page, End, Jam } kind;
    int page;    // Page: which page of the job (0 first)
    int status;  // End, Jam: the HTTP status that says the job is over
    ScanRequest request;
};

class JobTable {
public:
    // sheets: what the feeder holds when a job starts.
    JobTable(const DeviceProfile& p, int sheets) : m_profile(p), m_sheets(sheets), m_sheetsLeft(sheets) {}

    // The new job's uuid; empty when kMaxOpenJobs are open already.
    std::string Create(const ScanRequest& r);
    NextStep Next(const std::string& uuid);
    // A page is sent whole: the next NextDocument goes on to the next page.
    // Said before its last bytes go out, since the client may ask for the
    // next page as soon as it has them.
    void Delivered(const std::string& uuid, int page);
    // Its last bytes could not be sent after all: the page is offered again.
    void Undelivered(const std::string& uuid, int page);
    // False for a job the device does not know or has already closed.
    bool Delete(const std::string& uuid);
    // The job is open and has a page still to deliver.
    bool PageComing(const std::string& uuid);

    int Sheets() const { return m_sheets; }
    // Whether paper is left in the feeder: a feeder job takes its sheets
    // as it delivers their pages, and the next job finds it filled again.
    bool FeederLoaded() const;
    // ScannerAdfLoaded, ScannerAdfEmpty, ScannerAdfJam (since a sheet jammed,
    // until the next job) or ScannerAdfHatchOpen.
    const char* AdfState() const;
    bool AnyOpen() const;
    std::vector<JobInfo> OpenJobs() const;
    // Every job the device has seen (the last 64), one line each:
    // "<uuid> open|closed <state> pages=<delivered>/<total> <settings>".
    std::string Listing() const;

private:
    struct Job {
        std::string uuid;
        ScanRequest request;
        int total = 0, delivered = 0, busyLeft = 0;
        bool open = true;
        std::string state = "Processing";
    };
    Job* Find(const std::string& uuid);

    const DeviceProfile& m_profile;
    int m_sheets;
    int m_sheetsLeft;
    bool m_jammed = false;
    mutable std::mutex m_mutex;
    std::vector<Job> m_jobs;
    unsigned m_counter = 0;
};

}  // namespace escl_device
