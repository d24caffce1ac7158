/*
 * Counts nanoseconds on the monotonic clock or on a test's source; with a source set, a rest only
 * calls the test's rest, if there is one, and never sleeps.
 */
#include "platform/perf_counter.h"

#include <errno.h>
#include <time.h>

namespace tumblast {

namespace {
CounterSource counterSource = nullptr;
CounterRest counterRest = nullptr;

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

void restUntilCounter(int64_t counter) {
    if (counterSource) {
        if (counterRest) counterRest(counter);
        return;
    }
    timespec until;
    // Splits the count into seconds and nanoseconds: 2,500,000,000 gives 2 s and 500,000,000 ns.
    until.tv_sec = static_cast<time_t>(counter / 1000000000LL);
    until.tv_nsec = static_cast<long>(counter % 1000000000LL);
    // An absolute deadline: a signal that cuts the sleep short does not stretch it.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
}

void setCounterSource(CounterSource source, CounterRest rest) {
    counterSource = source;
    // A rest is kept only with a source, so the real clock never calls a test's rest.
    counterRest = source ? rest : nullptr;
}

}  // namespace tumblast
