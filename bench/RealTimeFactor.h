#pragma once

#include <benchmark/benchmark.h>

// Reports how many seconds of audio one CPU second processes, as the counter "real_time_factor"
// (scripts read it from --benchmark_format=json). Call once after the benchmark loop.
inline void reportRealTimeFactor (benchmark::State& state, double samplesPerIteration, double sampleRate)
{
    state.counters["real_time_factor"] = benchmark::Counter (samplesPerIteration / sampleRate,
                                                             benchmark::Counter::kIsIterationInvariantRate);
}
