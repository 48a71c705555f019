// The source's side of the TWAIN states (3 to 7) and which operation triplet
// each state accepts.
#pragma once

#include "protocol.h"

namespace norvela {

enum class DsState : int {
    Loaded = 3,        // the source manager holds us; no session
    Open = 4,          // negotiation
    Enabled = 5,       // the dialog or the acquisition runs
    XferReady = 6,     // images wait
    Transferring = 7,  // a memory transfer is under way
};

enum class Verdict {
    Allowed,
    WrongState,   // TWCC_SEQERROR
    Unsupported,  // TWCC_BADPROTOCOL
};

Verdict CheckTriplet(DsState state, TW_UINT32 dg, TW_UINT16 dat, TW_UINT16 msg);

}  // namespace norvela
