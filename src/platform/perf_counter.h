#pragma once
#include <cstdint>

namespace tumblast {

// Monotonic high-resolution counter used for frame pacing.
int64_t readPerformanceCounter();
int64_t readPerformanceFrequency();

// Sleeps until the counter reaches `counter`; returns at once when it already has.
void restUntilCounter(int64_t counter);

// Tests replace the clock: how it is read and how a rest until a count is
// taken; a null source restores the real clock.
using CounterSource = int64_t (*)();
using CounterRest = void (*)(int64_t counter);
void setCounterSource(CounterSource source, CounterRest rest);

}  // namespace tumblast
