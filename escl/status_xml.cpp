/*
 * Reads a ScannerStatus document into a DeviceStatus, and answers two questions from it: what to
 * tell the user after a refusal, and whether a given job is still running. Strings from the device
 * are kept as sent and compared exactly, so an unfamiliar state falls through to the general
 * answer.
 */
#include "status_xml.h"

#include "xml_names.h"

namespace escl {

bool ParseStatus(const char* pData, size_t nSize, DeviceStatus* pOut, std::string* pError) {
    pugi::xml_document doc;
    if (!LoadXml(pData, nSize, &doc, pError)) return false;
    pugi::xml_node root = doc.document_element();
    if (!IsOurs(root, "ScannerStatus")) {
        if (pError) *pError = "the device's answer is not a ScannerStatus document";
        return false;
    }
    DeviceStatus s;
    s.strState = Text(Child(root, "State"));
    s.strAdfState = Text(Child(root, "AdfState"));
    int n = 0;
    // Two limits apply: n counts every child visited, JobInfo or not, and kMaxJobs caps what is
    // stored. Without a Jobs element the loop does not run.
    for (pugi::xml_node j = Child(root, "Jobs").first_child(); j && n < kMaxChildren; j = j.next_sibling(), ++n) {
        if (!IsOurs(j, "JobInfo") || s.jobs.size() >= kMaxJobs) continue;
        s.jobs.push_back(JobInfo{Text(Child(j, "JobUri")), Text(Child(j, "JobState"))});
    }
    *pOut = s;
    return true;
}

std::string StatusText(const DeviceStatus& s, int nHttpStatus, bool bFeeder) {
    const std::string& adf = s.strAdfState;
    // The order sets the priority: feeder faults come before the scanner's general state because
    // they name something the user can put right. They are reported whether or not the job wanted
    // the feeder.
    if (adf == "ScannerAdfJam")
        return "Paper is jammed in the scanner's document feeder. Clear the jam, then scan again.";
    if (adf == "ScannerAdfDoorOpen" || adf == "ScannerAdfHatchOpen")
        return "The cover of the scanner's document feeder is open. Close it, then scan again.";
    if (adf == "ScannerAdfMispick")
        return "The scanner's document feeder did not pick up the sheet. Straighten the pages in the feeder, then scan again.";
    if (bFeeder && adf == "ScannerAdfEmpty")
        return "The scanner's document feeder is empty. Put the pages into the feeder, then scan again.";
    if (s.strState == "Processing" || s.strState == "Testing")
        return "The scanner is busy with another job. Wait until it has finished, then scan again.";
    if (s.strState == "Stopped" || s.strState == "Down")
        return "The scanner is not ready (it reports \"" + s.strState +
               "\"). Check the scanner and its display, then scan again.";
    return RefusalText(nHttpStatus);
}

std::string RefusalText(int nHttpStatus) {
    return "The scanner refused the scan (HTTP " + std::to_string(nHttpStatus) +
           "). Check the scanner and the chosen settings, then scan again.";
}

bool JobStillActive(const DeviceStatus& s, const std::string& strJobPath) {
    for (const JobInfo& j : s.jobs) {
        const std::string& u = j.strUri;
        const bool bSame = u == strJobPath ||
                           (u.size() > strJobPath.size() && u.compare(u.size() - strJobPath.size(), strJobPath.size(), strJobPath) == 0) ||
                           (strJobPath.size() > u.size() && !u.empty() &&
                            strJobPath.compare(strJobPath.size() - u.size(), u.size(), u) == 0);
        // The first entry that matches decides, and later ones are not looked at.
        if (bSame) return j.strState == "Pending" || j.strState == "Processing";
    }
    // A job the device does not list counts as finished.
    return false;
}

}  // namespace escl
