// Brightness and contrast rendering of a sample picture, shared by the
// brightness/contrast dialog and the network dialog's adjustment preview.
//
// Pixels are four bytes each, blue, green, red and a fourth byte that is
// copied unchanged (the layout of a 32-bit bottom-up DIB section, which has
// no row padding, so a whole picture is width * height pixels in a row).
#pragma once

#include <stddef.h>
#include <stdint.h>

namespace nortw {

// Channel values up to this one count as dark and lose the contrast offset.
constexpr int kSampleDarkLimit = 100;
// Channel values from this one up count as light and gain the contrast offset.
constexpr int kLocalLightThreshold = 155;    // brightness and contrast dialog
constexpr int kNetworkLightThreshold = 150;  // network dialog's adjustment preview

struct ChannelOffsets {
    int blue;
    int green;
    int red;
};

inline bool operator==(const ChannelOffsets& l, const ChannelOffsets& r) {
    return l.blue == r.blue && l.green == r.green && l.red == r.red;
}

// Truncation toward zero of 28 * level * w per channel, with w 0.299 for blue,
// 0.587 for green and 0.114 for red. The brightness offsets for a brightness
// index, and the contrast offsets (light values; dark values take the
// negation) for a contrast level.
ChannelOffsets LevelOffsets(int level);

// One 256-entry map per channel: what each source byte becomes.
struct SampleTables {
    uint8_t blue[256];
    uint8_t green[256];
    uint8_t red[256];
};

// Builds the maps of one rendering: v + brightness offset + contrast offset,
// limited to 0..255. brightnessIndex is the brightness slider position - 1.
SampleTables BuildSampleTables(int brightnessIndex, int contrast, int lightThreshold);

// Maps pixelCount pixels from src to dst through the tables. src and dst may
// be the same buffer; partial overlap is not allowed.
void ApplySampleTables(const SampleTables& tables, const uint8_t* src, uint8_t* dst, size_t pixelCount);

// One whole rendering: the tables once, then every pixel.
void RenderSample(const uint8_t* src, uint8_t* dst, size_t pixelCount, int brightnessIndex, int contrast,
                  int lightThreshold);

// The six slider settings of the brightness/contrast dialog.
struct SliderRanges {
    int brightnessMin = 0;
    int brightnessMax = 0;
    int brightnessDefault = 0;
    int contrastMin = 0;
    int contrastMax = 0;
    int contrastDefault = 0;
};

// What the local scan dialog configures: brightness 1..9 (default 5),
// contrast 0..5 (default 0). The network dialog's trackbars use the same.
constexpr SliderRanges kLocalSliderRanges{1, 9, 5, 0, 5, 0};

// The brightness index that renders a slider position: the position - 1, so
// the default position 5 renders with 4.
constexpr int BrightnessIndexFromPosition(int position) {
    return position - 1;
}

// Where a trackbar shows a value: the value, or the nearest end of the range.
constexpr int SliderPositionFor(int value, int minimum, int maximum) {
    return value < minimum ? minimum : (value > maximum ? maximum : value);
}

}  // namespace nortw
