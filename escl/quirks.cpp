/*
 * Keeps the device differences as rows of a table and looks reactions up in it. Rows with status 0
 * describe standing habits and answer only to Applies, while the others are matched against an
 * HTTP answer by ReactionTo. The table is constant, so lookups share no changing state.
 */
#include "quirks.h"

namespace escl {
namespace {

const Quirk kQuirks[] = {
    {"busy: the job cannot be created yet (503 on ScanJobs)", Request::ScanJobs, 503, false, Reaction::Retry},
    {"busy: the page is not scanned yet (503 on NextDocument)", Request::NextDocument, 503, false, Reaction::Retry},
    {"feeder job over: 404 Not Found after the last sheet", Request::NextDocument, 404, true, Reaction::EndOfJob},
    {"feeder job over: 409 Conflict after the last sheet", Request::NextDocument, 409, true, Reaction::EndOfJob},
    {"feeder job over: 410 Gone after the last sheet", Request::NextDocument, 410, true, Reaction::EndOfJob},
    {"job created with 200 OK and a Location instead of 201", Request::ScanJobs, 200, false, Reaction::Accept},
    {"a finished job is already gone when deleted (any answer)", Request::Delete, -1, false, Reaction::Ignore},
    {"Location names the device's own idea of its host", Request::ScanJobs, 0, false, Reaction::OwnHost},
    {"refuses a Host header without the port", Request::Any, 0, false, Reaction::HostWithPort},
};

}  // namespace

const Quirk* Quirks(size_t* pCount) {
    *pCount = sizeof(kQuirks) / sizeof(kQuirks[0]);
    return kQuirks;
}

Reaction ReactionTo(Request request, int nStatus, int nPages) {
    for (const Quirk& q : kQuirks) {
        // The first matching row wins, so a narrower row has to stand above a broader one.
        if (q.nStatus == 0 || (q.request != request && q.request != Request::Any)) continue;
        if (q.nStatus != -1 && q.nStatus != nStatus) continue;
        // A 404 on NextDocument with nPages 0 falls through to None; with nPages 1 it gives
        // EndOfJob.
        if (q.bAfterPage && nPages < 1) continue;
        return q.reaction;
    }
    return Reaction::None;
}

bool Applies(Reaction reaction) {
    for (const Quirk& q : kQuirks)
        if (q.nStatus == 0 && q.reaction == reaction) return true;
    return false;
}

}  // namespace escl
