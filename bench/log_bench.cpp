#include <benchmark/benchmark.h>

#include "log/log.h"

// With tracing off a trace call is one comparison.
static void BM_WriteLogTracingOff(benchmark::State& state) {
    g_bLogEnabled = 0;
    const char* text = "+CTwainLocalDlg::PopulateScanner()";
    for (auto _ : state) {
        benchmark::DoNotOptimize(text);
        WriteLog(text);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_WriteLogTracingOff);
