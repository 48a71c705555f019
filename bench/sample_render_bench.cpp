#include <benchmark/benchmark.h>
#include <string.h>

#include <vector>

#include "controls/sample_render.h"

namespace {

// A 2048 x 2048 picture (16 MiB at 32 bits), far larger than the caches, so
// the rendering is measured against the memory traffic it cannot avoid.
constexpr size_t kLargePixels = 2048 * 2048;
// The dialog's own sample picture (bitmap 411).
constexpr size_t kSamplePixels = 132 * 134;
constexpr double kFrameSeconds = 0.016;

std::vector<uint8_t> MakePicture(size_t pixels) {
    std::vector<uint8_t> buffer(pixels * 4);
    uint32_t seed = 12345;
    for (uint8_t& b : buffer) {
        seed = seed * 1103515245u + 12345u;
        b = static_cast<uint8_t>(seed >> 24);
    }
    return buffer;
}

void BM_MemcpyLarge(benchmark::State& state) {
    const std::vector<uint8_t> src = MakePicture(kLargePixels);
    std::vector<uint8_t> dst(src.size());
    for (auto _ : state) {
        memcpy(dst.data(), src.data(), src.size());
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(src.size()));
}
BENCHMARK(BM_MemcpyLarge)->Unit(benchmark::kMillisecond);

void BM_RenderLarge(benchmark::State& state) {
    const std::vector<uint8_t> src = MakePicture(kLargePixels);
    std::vector<uint8_t> dst(src.size());
    int contrast = 0;
    for (auto _ : state) {
        // A different contrast each pass, as a moving slider gives.
        nortw::RenderSample(src.data(), dst.data(), kLargePixels, 4, contrast, nortw::kLocalLightThreshold);
        contrast = (contrast + 1) % 6;
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(src.size()));
}
BENCHMARK(BM_RenderLarge)->Unit(benchmark::kMillisecond);

// One rendering of the dialog's sample, tables included; frame_percent is the
// percentage of a 16 ms frame it takes (shown with a unit of s).
void BM_RenderDialogSample(benchmark::State& state) {
    const std::vector<uint8_t> src = MakePicture(kSamplePixels);
    std::vector<uint8_t> dst(src.size());
    int contrast = 0;
    for (auto _ : state) {
        nortw::RenderSample(src.data(), dst.data(), kSamplePixels, 4, contrast, nortw::kLocalLightThreshold);
        contrast = (contrast + 1) % 6;
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.counters["frame_percent"] = benchmark::Counter(
        kFrameSeconds / 100.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RenderDialogSample)->Unit(benchmark::kMicrosecond);

}  // namespace
