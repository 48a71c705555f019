#include "state_machine.h"

namespace norvela {
namespace {

// One row per triplet: the search stops at the first match, so a second row for the same triplet
// would have no effect.
struct Rule {
    TW_UINT32 dg;
    TW_UINT16 dat;
    TW_UINT16 msg;
    // Both ends are inclusive; equal values pin the triplet to a single state.
    int nFirst, nLast;  // the states that accept the triplet
};

// Messages forwarded while the source is merely open are answered as not
// ours rather than refused: applications pass every message once a source
// is open.
const Rule kRules[] = {
    {DG_CONTROL, DAT_IDENTITY, MSG_GET, 3, 7},
    {DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, 3, 3},
    {DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, 4, 4},
    {DG_CONTROL, DAT_ENTRYPOINT, MSG_SET, 3, 4},
    {DG_CONTROL, DAT_STATUS, MSG_GET, 3, 7},
    {DG_CONTROL, DAT_CAPABILITY, MSG_GET, 4, 7},
    {DG_CONTROL, DAT_CAPABILITY, MSG_GETCURRENT, 4, 7},
    {DG_CONTROL, DAT_CAPABILITY, MSG_GETDEFAULT, 4, 7},
    {DG_CONTROL, DAT_CAPABILITY, MSG_QUERYSUPPORT, 4, 7},
    {DG_CONTROL, DAT_CAPABILITY, MSG_SET, 4, 4},
    {DG_CONTROL, DAT_CAPABILITY, MSG_RESET, 4, 4},
    {DG_CONTROL, DAT_CAPABILITY, MSG_RESETALL, 4, 4},
    {DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, 4, 4},
    {DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDSUIONLY, 4, 4},
    {DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS, 5, 5},
    {DG_CONTROL, DAT_EVENT, MSG_PROCESSEVENT, 4, 7},
    {DG_CONTROL, DAT_CALLBACK, MSG_REGISTER_CALLBACK, 4, 4},
    {DG_CONTROL, DAT_CALLBACK2, MSG_REGISTER_CALLBACK, 4, 4},
    {DG_CONTROL, DAT_XFERGROUP, MSG_GET, 4, 7},
    {DG_CONTROL, DAT_SETUPMEMXFER, MSG_GET, 4, 6},
    {DG_CONTROL, DAT_SETUPFILEXFER, MSG_GET, 4, 6},
    {DG_CONTROL, DAT_SETUPFILEXFER, MSG_GETDEFAULT, 4, 6},
    {DG_CONTROL, DAT_SETUPFILEXFER, MSG_SET, 4, 6},
    {DG_CONTROL, DAT_SETUPFILEXFER, MSG_RESET, 4, 4},
    {DG_CONTROL, DAT_PENDINGXFERS, MSG_GET, 4, 7},
    {DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, 6, 7},
    {DG_CONTROL, DAT_PENDINGXFERS, MSG_RESET, 6, 6},
    {DG_IMAGE, DAT_IMAGELAYOUT, MSG_GET, 4, 6},
    {DG_IMAGE, DAT_IMAGELAYOUT, MSG_GETDEFAULT, 4, 6},
    {DG_IMAGE, DAT_IMAGELAYOUT, MSG_SET, 4, 4},
    {DG_IMAGE, DAT_IMAGELAYOUT, MSG_RESET, 4, 4},
    {DG_IMAGE, DAT_IMAGEINFO, MSG_GET, 6, 7},
    {DG_IMAGE, DAT_IMAGENATIVEXFER, MSG_GET, 6, 6},
    {DG_IMAGE, DAT_IMAGEMEMXFER, MSG_GET, 6, 7},
    {DG_IMAGE, DAT_IMAGEFILEXFER, MSG_GET, 6, 6},
};

}  // namespace

// For example, MSG_ENDXFER on DAT_PENDINGXFERS has the range 6 to 7, so it is Allowed in state 6
// and WrongState in state 5.
Verdict CheckTriplet(DsState state, TW_UINT32 dg, TW_UINT16 dat, TW_UINT16 msg) {
    const int s = static_cast<int>(state);
    for (const Rule& r : kRules) {
        if (r.dg == dg && r.dat == dat && r.msg == msg)
            return s >= r.nFirst && s <= r.nLast ? Verdict::Allowed : Verdict::WrongState;
    }
    // Reached only when no row matches, whatever the state.
    return Verdict::Unsupported;
}

}  // namespace norvela
