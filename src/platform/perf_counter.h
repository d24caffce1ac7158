#pragma once
#include <cstdint>

namespace tumblast {

// Monotonic high-resolution counter used for frame pacing.
int64_t readPerformanceCounter();
int64_t readPerformanceFrequency();

// Tests replace the clock; nullptr restores the real one.
using CounterSource = int64_t (*)();
void setCounterSource(CounterSource source);

}  // namespace tumblast
