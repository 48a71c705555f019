/*
 * Turns capability values, preset values and window rectangles into plain results for the network
 * dialog, without touching a window. The list builders keep the order of the values they are
 * given, and an entry carries either a string id or 0 with a text of its own. Paper arrives in two
 * numberings: catalogue indexes are looked up directly, while TWAIN codes pass a filter and are
 * converted first. No state is kept between calls, so the functions can be called in any order.
 */
#include "network/net_setting_rules.h"

#include <stdio.h>
#include <string.h>

#include "dialog_base/paper_catalog.h"
#include "resources/ids_network.h"

namespace nortw {
namespace {

struct PaperText {
    int32_t nIndex;
    uint32_t nTextId;
};

// Searched by index, so the rows may have gaps and stand in any order.
constexpr PaperText kPaperTexts[] = {
    {0, IDS_NET_PAPER_LETTER},     {1, IDS_NET_PAPER_EXECUTIVE}, {2, IDS_NET_PAPER_LEGAL},
    {3, IDS_NET_PAPER_A3},         {4, IDS_NET_PAPER_A4},        {5, IDS_NET_PAPER_A5},
    {6, IDS_NET_PAPER_B4},         {7, IDS_NET_PAPER_B5},        {8, IDS_NET_PAPER_TABLOID},
    {9, IDS_NET_PAPER_FOLIO},      {10, IDS_NET_PAPER_STATEMENT}, {11, IDS_NET_PAPER_PHOTO_3X5},
    {12, IDS_NET_PAPER_PHOTO_4X6}, {13, IDS_NET_PAPER_BUSINESS_CARD}, {14, IDS_NET_PAPER_AUTO},
    {15, IDS_NET_PAPER_MIXED},     {16, IDS_NET_PAPER_17X26},    {18, IDS_NET_PAPER_A6},
    {30, IDS_NET_PAPER_UNIVERSAL}, {31, IDS_NET_PAPER_ID_CARD},  {32, IDS_NET_PAPER_OFICIO},
};

// These codes are a different numbering from the indexes in kPaperTexts. A code added here needs
// an index from ToPaperIndex that has a row there, as NetPaperEntriesFromCodes does not drop
// entries without a text.
constexpr int32_t kAcceptedCodes[] = {1, 2, 3, 4, 5, 6, 10, 11, 13, 52, 53, 100, 101, 102, 103, 104, 105, 106};

struct ToolTipText {
    int nCtrlId;
    uint32_t nTextId;
};

// Holds the same 22 controls as kNetToolTipControls, which sets the order. A new control belongs
// in both, and the array size in the header grows with it.
constexpr ToolTipText kToolTips[] = {
    {1003, IDS_NET_TIP_RESOLUTION_SUMMARY}, {1004, IDS_NET_TIP_DEPTH_SUMMARY},
    {1005, IDS_NET_TIP_PAPER_SUMMARY},      {1006, IDS_NET_TIP_ORIENTATION_SUMMARY},
    {1010, IDS_NET_TIP_CHANGE_DEVICE},      {1012, IDS_NET_TIP_USER_NAME},
    {1013, IDS_NET_TIP_PROFILE_NAME},       {1014, IDS_NET_TIP_SEND},
    {1015, IDS_NET_TIP_RESOLUTION},         {1016, IDS_NET_TIP_PAPER},
    {1017, IDS_NET_TIP_DEPTH},              {1018, IDS_NET_TIP_ORIENTATION},
    {1019, IDS_NET_TIP_TWO_SIDED},          {1020, IDS_NET_TIP_BRIGHTNESS},
    {1021, IDS_NET_TIP_CONTRAST},           {1039, IDS_NET_TIP_CONTENT_TYPE},
    {1040, IDS_NET_TIP_PRESETS},            {1041, IDS_NET_TIP_DELETE_PRESET},
    {1042, IDS_NET_TIP_EXPORT_PRESET},      {1043, IDS_NET_TIP_SAVE_PRESET},
    {1045, IDS_NET_TIP_PREVIEW},            {1050, IDS_NET_TIP_CONTENT_SUMMARY},
};

// A depth of 16 gives "16 Bit". The longest 32-bit number has 11 characters, so at most 16 of the
// 32 bytes are used, NUL included.
std::string DepthText(int32_t nDepth) {
    char sz[32];
    snprintf(sz, sizeof sz, "%d Bit", static_cast<int>(nDepth));
    return sz;
}

}  // namespace

const int kNetToolTipControls[22] = {1010, 1040, 1050, 1003, 1004, 1005, 1006, 1041, 1043, 1042, 1012,
                                     1013, 1014, 1039, 1015, 1017, 1016, 1018, 1019, 1020, 1021, 1045};

uint32_t NetContentTypeTextId(int32_t nValue) {
    switch (nValue) {
        case 0:
            return IDS_NET_CONTENT_TEXT;
        case 1:
            return IDS_NET_CONTENT_PHOTO;
        case 2:
            return IDS_NET_CONTENT_MIXED;
        default:
            return 0;
    }
}

std::vector<ListEntry> NetContentTypeEntries(const std::vector<int32_t>& contentTypes) {
    std::vector<ListEntry> entries;
    for (int32_t v : contentTypes) {
        const uint32_t nText = NetContentTypeTextId(v);
        // A type of 7 has no string id and becomes an entry that shows "7" and carries the value
        // 7.
        entries.push_back({nText, nText ? std::string() : std::to_string(v), v});
    }
    return entries;
}

std::vector<ListEntry> NetOrientationEntries(int32_t nFamily) {
    std::vector<ListEntry> entries{{IDS_NET_PORTRAIT, std::string(), 0}};
    if (nFamily != kFamilyPrism) entries.push_back({IDS_NET_LANDSCAPE, std::string(), 1});
    return entries;
}

uint32_t NetOrientationSummaryTextId(int32_t nPosition) {
    // Can work on the position because NetOrientationEntries puts portrait first.
    return nPosition == 0 ? IDS_NET_PORTRAIT : IDS_NET_LANDSCAPE;
}

std::vector<ListEntry> NetColorDepthEntries(const std::vector<uint16_t>& bitDepths, bool bHasDevice,
                                            bool bCanScanColor) {
    std::vector<ListEntry> entries;
    for (uint16_t nDepth : bitDepths) {
        switch (nDepth) {
            case 1:
                entries.push_back({IDS_NET_DEPTH_BLACKWHITE, std::string(), 1});
                break;
            case 8:
                entries.push_back({IDS_NET_DEPTH_GREY, std::string(), 8});
                break;
            case 24:
                // Skips this depth only. Without a device bCanScanColor is not looked at and
                // colour stays in the list.
                if (bHasDevice && !bCanScanColor) break;
                entries.push_back({IDS_NET_DEPTH_COLOUR, std::string(), 24});
                break;
            default:
                entries.push_back({0, DepthText(nDepth), nDepth});
                break;
        }
    }
    return entries;
}

uint32_t NetColorDepthSummaryTextId(int32_t nBitDepth) {
    switch (nBitDepth) {
        case 1:
            return IDS_NET_DEPTH_BLACKWHITE_SHORT;
        case 8:
            return IDS_NET_DEPTH_GREY;
        case 24:
            return IDS_NET_DEPTH_COLOUR;
        default:
            return 0;
    }
}

uint32_t NetPaperTextId(int32_t nIndex) {
    for (const PaperText& p : kPaperTexts)
        if (p.nIndex == nIndex) return p.nTextId;
    return 0;
}

// Indexes 0, 17 and 4 give Letter and A4, as 17 has no row in the table.
std::vector<ListEntry> NetPaperEntriesFromIndexes(const std::vector<int32_t>& indexes) {
    std::vector<ListEntry> entries;
    for (int32_t nIndex : indexes)
        if (const uint32_t nText = NetPaperTextId(nIndex)) entries.push_back({nText, std::string(), nIndex});
    return entries;
}

bool IsNetPaperCodeAccepted(int32_t nCode) {
    for (int32_t c : kAcceptedCodes)
        if (c == nCode) return true;
    return false;
}

std::vector<ListEntry> NetPaperEntriesFromCodes(const std::vector<uint16_t>& paperCodes) {
    std::vector<ListEntry> entries;
    for (uint16_t nCode : paperCodes) {
        if (!IsNetPaperCodeAccepted(nCode)) continue;
        const int32_t nIndex = ToPaperIndex(nCode);
        entries.push_back({NetPaperTextId(nIndex), std::string(), nIndex});
    }
    return entries;
}

// A path without a backslash comes back whole, and one ending in a backslash gives an empty name.
// The result points into the characters of keyPath and is valid only as long as they are.
std::string_view PresetNameOfKeyPath(std::string_view keyPath) {
    const size_t nSlash = keyPath.rfind('\\');
    return nSlash == std::string_view::npos ? keyPath : keyPath.substr(nSlash + 1);
}

int32_t NetPresetPaperSize(int32_t nStored, bool bFactoryNotImported, bool bLocaleA4) {
    return bFactoryNotImported && bLocaleA4 ? kPaperA4 : nStored;
}

// For 400 in a list of 200, 300 and 600, position 2 is too high and position 1 is returned. The
// first hit from the end wins, so it is the nearest lower resolution only when the list is in
// ascending order.
int32_t LowerResolutionPosition(const std::vector<ListEntry>& entries, int32_t nResolution) {
    for (size_t i = entries.size(); i-- > 0;)
        if (static_cast<uint32_t>(entries[i].nValue) < static_cast<uint32_t>(nResolution))
            return static_cast<int32_t>(i);
    return kNoPosition;
}

uint32_t NetToolTipTextId(int nCtrlId) {
    for (const ToolTipText& t : kToolTips)
        if (t.nCtrlId == nCtrlId) return t.nTextId;
    return 0;
}

// A dialog from 100 to 900 with the panel at 700 gives 200, which the placing functions take off
// the width of 800 to leave 600.
int32_t PanelWidth(const Rect& rcDialog, int32_t nPanelLeft) {
    return rcDialog.right - nPanelLeft;
}

WindowBox PlaceOnParent(const Rect& rcParent, const Rect& rcDialog, int32_t nPanelWidth) {
    return WindowBox{rcParent.left + rcParent.Width() / 5, rcParent.top + rcParent.Height() / 6,
                     rcDialog.Width() - nPanelWidth, rcDialog.Height()};
}

WindowBox CentreOnWorkArea(const Rect& rcWork, const Rect& rcDialog, int32_t nPanelWidth) {
    const int32_t cx = rcDialog.Width() - nPanelWidth;
    const int32_t cy = rcDialog.Height();
    // A window of 600 by 500 on a work area of 1920 by 1040 at 0,0 lands at 660,270. A height of
    // 1200 would give -80, which is raised to 0 below.
    int32_t x = rcWork.left + (rcWork.Width() - cx) / 2;
    int32_t y = rcWork.top + (rcWork.Height() - cy) / 2;
    // A window larger than the work area keeps its caption on the screen.
    if (x < rcWork.left) x = rcWork.left;
    if (y < rcWork.top) y = rcWork.top;
    return WindowBox{x, y, cx, cy};
}

void TerminateReadName(char* pBuffer, size_t nBuffer, size_t nBytesRead) {
    // A size of 0 must stop here, since nBuffer - 1 would wrap round to a huge index.
    if (!pBuffer || nBuffer == 0) return;
    // Reading 5 bytes into a buffer of 16 puts the NUL at 5. Reading all 16 puts it at 15, over
    // the last byte read.
    const size_t nEnd = nBytesRead < nBuffer ? nBytesRead : nBuffer - 1;
    pBuffer[nEnd] = '\0';
}

}  // namespace nortw
