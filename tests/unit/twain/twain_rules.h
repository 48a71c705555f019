// The TWAIN states in which an application may send a data source each
// triplet this source answers, written down from the protocol's rules for
// the tests (the native rule test and the Wine state table) to hold the
// source's own table against. Every entry of the source's rules is here, so
// a rule widened or narrowed by one state fails.
#pragma once

#include "protocol.h"

namespace twrules {

struct Triplet {
    TW_UINT32 dg;
    TW_UINT16 dat, msg;
    int nFirst, nLast;  // the states that take it
    bool bChanges;      // taken, it changes the state or the session
};

inline const Triplet kTriplets[] = {
    {DG_CONTROL, DAT_IDENTITY, MSG_GET, 3, 7, false},
    {DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, 3, 3, true},
    {DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, 4, 4, true},
    {DG_CONTROL, DAT_ENTRYPOINT, MSG_SET, 3, 4, true},
    {DG_CONTROL, DAT_STATUS, MSG_GET, 3, 7, false},
    {DG_CONTROL, DAT_CAPABILITY, MSG_GET, 4, 7, false},
    {DG_CONTROL, DAT_CAPABILITY, MSG_GETCURRENT, 4, 7, false},
    {DG_CONTROL, DAT_CAPABILITY, MSG_GETDEFAULT, 4, 7, false},
    {DG_CONTROL, DAT_CAPABILITY, MSG_QUERYSUPPORT, 4, 7, false},
    {DG_CONTROL, DAT_CAPABILITY, MSG_SET, 4, 4, true},
    {DG_CONTROL, DAT_CAPABILITY, MSG_RESET, 4, 4, true},
    {DG_CONTROL, DAT_CAPABILITY, MSG_RESETALL, 4, 4, true},
    {DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, 4, 4, true},
    {DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDSUIONLY, 4, 4, true},
    {DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS, 5, 5, true},
    {DG_CONTROL, DAT_EVENT, MSG_PROCESSEVENT, 4, 7, false},
    {DG_CONTROL, DAT_CALLBACK, MSG_REGISTER_CALLBACK, 4, 4, true},
    {DG_CONTROL, DAT_CALLBACK2, MSG_REGISTER_CALLBACK, 4, 4, true},
    {DG_CONTROL, DAT_XFERGROUP, MSG_GET, 4, 7, false},
    {DG_CONTROL, DAT_SETUPMEMXFER, MSG_GET, 4, 6, false},
    {DG_CONTROL, DAT_SETUPFILEXFER, MSG_GET, 4, 6, false},
    {DG_CONTROL, DAT_SETUPFILEXFER, MSG_GETDEFAULT, 4, 6, false},
    {DG_CONTROL, DAT_SETUPFILEXFER, MSG_SET, 4, 6, true},
    {DG_CONTROL, DAT_SETUPFILEXFER, MSG_RESET, 4, 4, true},
    {DG_CONTROL, DAT_PENDINGXFERS, MSG_GET, 4, 7, false},
    {DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, 6, 7, true},
    {DG_CONTROL, DAT_PENDINGXFERS, MSG_RESET, 6, 6, true},
    {DG_IMAGE, DAT_IMAGELAYOUT, MSG_GET, 4, 6, false},
    {DG_IMAGE, DAT_IMAGELAYOUT, MSG_GETDEFAULT, 4, 6, false},
    {DG_IMAGE, DAT_IMAGELAYOUT, MSG_SET, 4, 4, true},
    {DG_IMAGE, DAT_IMAGELAYOUT, MSG_RESET, 4, 4, true},
    {DG_IMAGE, DAT_IMAGEINFO, MSG_GET, 6, 7, false},
    {DG_IMAGE, DAT_IMAGENATIVEXFER, MSG_GET, 6, 6, true},
    {DG_IMAGE, DAT_IMAGEMEMXFER, MSG_GET, 6, 7, true},
    {DG_IMAGE, DAT_IMAGEFILEXFER, MSG_GET, 6, 6, true},
};

}  // namespace twrules
