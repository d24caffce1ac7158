#pragma once
#include <cstdint>

namespace tumblast {

// Monotonic high-resolution counter used for frame pacing.
int64_t readPerformanceCounter();
int64_t readPerformanceFrequency();

// Sleeps until the counter reaches `counter`; returns at once when it already
// has, and always with a replaced clock, which only its reads move.
void restUntilCounter(int64_t counter);

// Tests replace the clock; nullptr restores the real one.
using CounterSource = int64_t (*)();
void setCounterSource(CounterSource source);

}  // namespace tumblast
