#include "controls/sample_render.h"

#include <math.h>
#include <string.h>

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
#error "pixel words are read as little-endian"
#endif

namespace nortw {

namespace {

// Blue takes the weight that luminance formulas give red; the rendering has
// always looked this way, so the weights stay as they are.
constexpr double kBlueWeight = 0.299;
constexpr double kGreenWeight = 0.587;
constexpr double kRedWeight = 0.114;

// Kept in floating point throughout so that no slider value, however odd,
// can overflow an int on the way to the clamp.
double Offset(int level, double weight) {
    return trunc(static_cast<double>(28LL * level) * weight);
}

void BuildChannel(uint8_t* table, double brightness, double contrast, int lightThreshold) {
    for (int v = 0; v < 256; ++v) {
        double value = v + brightness;
        if (v <= kSampleDarkLimit)
            value -= contrast;
        else if (v >= lightThreshold)
            value += contrast;
        table[v] = static_cast<uint8_t>(value < 0.0 ? 0.0 : (value > 255.0 ? 255.0 : value));
    }
}

}  // namespace

ChannelOffsets LevelOffsets(int level) {
    return ChannelOffsets{static_cast<int>(Offset(level, kBlueWeight)),
                          static_cast<int>(Offset(level, kGreenWeight)),
                          static_cast<int>(Offset(level, kRedWeight))};
}

SampleTables BuildSampleTables(int brightnessIndex, int contrast, int lightThreshold) {
    SampleTables tables;
    BuildChannel(tables.blue, Offset(brightnessIndex, kBlueWeight), Offset(contrast, kBlueWeight),
                 lightThreshold);
    BuildChannel(tables.green, Offset(brightnessIndex, kGreenWeight), Offset(contrast, kGreenWeight),
                 lightThreshold);
    BuildChannel(tables.red, Offset(brightnessIndex, kRedWeight), Offset(contrast, kRedWeight),
                 lightThreshold);
    return tables;
}

void ApplySampleTables(const SampleTables& tables, const uint8_t* src, uint8_t* dst, size_t pixelCount) {
    // Each channel's map widened to its place in a little-endian pixel word,
    // so a pixel is one load, three lookups and one store.
    uint32_t blue[256], green[256], red[256];
    for (int v = 0; v < 256; ++v) {
        blue[v] = tables.blue[v];
        green[v] = static_cast<uint32_t>(tables.green[v]) << 8;
        red[v] = static_cast<uint32_t>(tables.red[v]) << 16;
    }
    for (size_t i = 0; i < pixelCount; ++i, src += 4, dst += 4) {
        uint32_t p;
        memcpy(&p, src, 4);
        const uint32_t q =
            blue[p & 0xFF] | green[(p >> 8) & 0xFF] | red[(p >> 16) & 0xFF] | (p & 0xFF000000u);
        memcpy(dst, &q, 4);
    }
}

void RenderSample(const uint8_t* src, uint8_t* dst, size_t pixelCount, int brightnessIndex, int contrast,
                  int lightThreshold) {
    const SampleTables tables = BuildSampleTables(brightnessIndex, contrast, lightThreshold);
    ApplySampleTables(tables, src, dst, pixelCount);
}

}  // namespace nortw
