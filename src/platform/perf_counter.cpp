#include "platform/perf_counter.h"

#include <time.h>

namespace tumblast {

namespace {
CounterSource counterSource = nullptr;

int64_t monotonicNanoseconds() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}
}  // namespace

int64_t readPerformanceCounter() {
    return counterSource ? counterSource() : monotonicNanoseconds();
}

int64_t readPerformanceFrequency() { return 1000000000LL; }

void setCounterSource(CounterSource source) { counterSource = source; }

}  // namespace tumblast
