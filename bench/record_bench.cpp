#include <benchmark/benchmark.h>
#include <string.h>

#include "common/atl_string.h"
#include "common/host_list.h"
#include "common/settings_record.h"

namespace {

// A host record whose four capability lists hold n elements each, built
// list after list as a host fills them.
struct LargeRecord {
    explicit LargeRecord(int n) {
        memset(&rec, 0, sizeof rec);
        nortw::RecordInit(rec);
        for (int i = 0; i < n; ++i) nortw::ListPushBack(rec.lstResolutions, 75.0 + i);
        for (int i = 0; i < n; ++i) nortw::ListPushBack(rec.lstPaperSizes, static_cast<uint16_t>(i));
        for (int i = 0; i < n; ++i) nortw::ListPushBack(rec.lstContentTypes, static_cast<int32_t>(i % 3));
        for (int i = 0; i < n; ++i) nortw::ListPushBack(rec.lstBitDepths, static_cast<uint16_t>(i % 25));
        nortw::StringAssignText(rec.strPresetName, "Foto 300 dpi");
    }
    ~LargeRecord() { nortw::RecordDestroy(rec); }
    ScanSettings rec;
};

// Copy-in empties the dialog's lists and appends every element again: the
// cost grows with the lists' length, linearly.
void BM_RecordCopyIn(benchmark::State& state) {
    LargeRecord host(static_cast<int>(state.range(0)));
    ScanSettings own;
    memset(&own, 0, sizeof own);
    nortw::RecordInit(own);
    for (auto _ : state) {
        nortw::RecordCopyIn(own, host.rec, [](ScanDevice*) {});
        benchmark::DoNotOptimize(own.lstResolutions.nSize);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * 4);
    nortw::RecordDestroy(own);
}
BENCHMARK(BM_RecordCopyIn)->RangeMultiplier(10)->Range(10, 100000);

// Only reading the host's lists, for comparison: what the memory costs.
void BM_HostListWalk(benchmark::State& state) {
    LargeRecord host(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        size_t n = nortw::ListCount(host.rec.lstResolutions) + nortw::ListCount(host.rec.lstPaperSizes) +
                   nortw::ListCount(host.rec.lstContentTypes) + nortw::ListCount(host.rec.lstBitDepths);
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_HostListWalk)->Arg(1000)->Arg(10000);

void BM_RecordCopyOut(benchmark::State& state) {
    LargeRecord own(10);
    LargeRecord host(10);
    for (auto _ : state) {
        nortw::RecordCopyOut(own.rec, host.rec);
        benchmark::DoNotOptimize(host.rec.nResolution);
    }
}
BENCHMARK(BM_RecordCopyOut);

}  // namespace
