#pragma once

#include <benchmark/benchmark.h>

#include <string>

// Adds a counter holding the mean time per iteration divided by `referenceSeconds` (a figure
// measured before, or an aim): below 1 is faster.
inline void ReportRatio(benchmark::State& state, const std::string& name, double referenceSeconds) {
    state.counters[name] = benchmark::Counter(
        referenceSeconds, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
