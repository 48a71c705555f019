// How devices differ, as data: each row names what a device does, how we
// recognise it and what we do. The job machine and the transport consult
// this table and nothing else for device differences.
#pragma once

#include <stddef.h>

namespace escl {

enum class Request { ScanJobs, NextDocument, Delete, Status, Any };

enum class Reaction {
    None,           // no row: the answer means what HTTP says
    Retry,          // not ready: ask again after the retry delay, a bounded number of times
    EndOfJob,       // the feeder has no more sheets: the job is over, not failed
    Accept,         // an unusual success: take it as the usual one
    Ignore,         // the answer does not matter (the job is gone anyway)
    OwnHost,        // a Location naming another host: only its path is used
    HostWithPort,   // the Host header always names the port
};

struct Quirk {
    const char* pszWhat;  // what a device does
    Request request;      // on which request
    int nStatus;          // with which HTTP status; 0 for rows that are not about an answer, -1 for any
    bool bAfterPage;      // only once at least one page has arrived
    Reaction reaction;
};

const Quirk* Quirks(size_t* pCount);

// What to do about an answer; Reaction::None when no row matches.
Reaction ReactionTo(Request request, int nStatus, int nPages);

// Whether a row with this reaction (one that is not about an answer) is in force.
bool Applies(Reaction reaction);

}  // namespace escl
