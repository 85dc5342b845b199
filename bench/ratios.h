#pragma once

#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

// Ratio counters are named "ratio_..."; the benchmarks' main shows them as plain numbers.
inline bool IsRatio(std::string_view counterName) {
    return counterName.starts_with("ratio_");
}

// Adds a counter holding the mean time per iteration divided by `referenceSeconds` (a figure
// measured before, or an aim): below 1 is faster. The library works it out from the benchmark's own
// timing, as the inverse of a rate of `referenceSeconds` per iteration. `name` begins "ratio_".
inline void ReportRatio(benchmark::State& state, const std::string& name, double referenceSeconds) {
    state.counters[name] = benchmark::Counter(
        referenceSeconds, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
