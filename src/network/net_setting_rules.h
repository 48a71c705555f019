// What the network scan dialog puts into its setting lists and summary texts,
// which preset values it takes, and where its window goes: rules without a
// window, computed from the record's capability lists and the device's
// answers. The dialog copies the entries into its combo boxes in order.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/geometry.h"
#include "dialog_base/setting_rules.h"

namespace nortw {

// GetDeviceFamily of the devices whose panel knows one orientation only and
// that take no user name.
constexpr int32_t kFamilyPrism = 1;

// --- Lists ----------------------------------------------------------------

// Content type 0, 1, 2; any other value gets no text of its own.
uint32_t NetContentTypeTextId(int32_t nValue);
// One entry per offered content type, in order, each with its value.
std::vector<ListEntry> NetContentTypeEntries(const std::vector<int32_t>& contentTypes);

// Orientation 0 (portrait) only for the PRISM family, 0 and 1 otherwise.
std::vector<ListEntry> NetOrientationEntries(int32_t nFamily);
// The summary of an orientation list position: portrait at 0, landscape else.
uint32_t NetOrientationSummaryTextId(int32_t nPosition);

// Colour depth entries: 1, 8 and 24 with their names; 24 is left out when a
// device is open and cannot scan in colour. Another depth keeps its value
// and shows as "<n> Bit".
std::vector<ListEntry> NetColorDepthEntries(const std::vector<uint16_t>& bitDepths, bool bHasDevice,
                                            bool bCanScanColor);
// The summary of a depth: 1 has its own short text; 0 for an unknown depth.
uint32_t NetColorDepthSummaryTextId(int32_t nBitDepth);

// The string of a catalogue index in the network dialog; 0 for the indexes
// it does not offer (17 and 19 to 29, and anything outside the catalogue).
uint32_t NetPaperTextId(int32_t nIndex);
// The device's own list: catalogue indexes, in order; unknown ones skipped.
std::vector<ListEntry> NetPaperEntriesFromIndexes(const std::vector<int32_t>& indexes);
// The TWAIN codes the dialog takes from the record when the device gives no
// list.
bool IsNetPaperCodeAccepted(int32_t nCode);
// The record's paper codes through the accepted ones, each as its catalogue
// index; a code that is not accepted is skipped and the rest still handled.
std::vector<ListEntry> NetPaperEntriesFromCodes(const std::vector<uint16_t>& paperCodes);

// --- Presets --------------------------------------------------------------

// The preset's name: the key path after its last backslash.
std::string_view PresetNameOfKeyPath(std::string_view keyPath);
// A factory preset that is not imported takes A4 under an A4 locale,
// whatever it stores; every other preset keeps its paper size.
int32_t NetPresetPaperSize(int32_t nStored, bool bFactoryNotImported, bool bLocaleA4);
// When no entry has the preset's resolution: the last entry, searching
// towards the first, whose value is below it, compared as unsigned numbers;
// kNoPosition when there is none.
int32_t LowerResolutionPosition(const std::vector<ListEntry>& entries, int32_t nResolution);

// --- Tool tips ------------------------------------------------------------

// The controls with tool tips, in the order they are registered.
extern const int kNetToolTipControls[22];
// The tip of a control; 0 for one without.
uint32_t NetToolTipTextId(int nCtrlId);

// --- Place and size -------------------------------------------------------

struct WindowBox {
    int32_t x, y, cx, cy;
};

// The window collapsed: as wide as everything left of the panel.
// rcDialog, rcPanelEdge: window rectangles (screen) of the dialog and of the
// control that marks the panel's left edge.
int32_t PanelWidth(const Rect& rcDialog, int32_t nPanelLeft);
// On a parent: a fifth of its width and a sixth of its height from its top
// left corner (integer division).
WindowBox PlaceOnParent(const Rect& rcParent, const Rect& rcDialog, int32_t nPanelWidth);
// Without a parent: centred on the work area, kept inside it where it fits.
WindowBox CentreOnWorkArea(const Rect& rcWork, const Rect& rcDialog, int32_t nPanelWidth);

// --- Remembered device ----------------------------------------------------

// A registry value read as bytes into a buffer of nBuffer bytes ends as a
// text inside the buffer: at its first NUL, or after the bytes read, or at
// the buffer's last byte when the value fills it without one.
void TerminateReadName(char* pBuffer, size_t nBuffer, size_t nBytesRead);

}  // namespace nortw
