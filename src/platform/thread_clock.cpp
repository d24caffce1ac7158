/*
 * Reads POSIX CPU-time clocks, either the calling thread's directly or another std::thread's
 * through the clock id that pthread gives for its native handle; any failure gives 0.
 */
#include "platform/thread_clock.h"

#include <pthread.h>
#include <time.h>

namespace tumblast {

namespace {
double seconds(clockid_t clock) {
    timespec ts;
    if (clock_gettime(clock, &ts) != 0) return 0;
    return static_cast<double>(ts.tv_sec) + ts.tv_nsec * 1e-9;
}
}  // namespace

double threadCpuSeconds() { return seconds(CLOCK_THREAD_CPUTIME_ID); }

double threadCpuSeconds(std::thread& thread) {
    clockid_t clock;
    if (pthread_getcpuclockid(thread.native_handle(), &clock) != 0) return 0;
    return seconds(clock);
}

}  // namespace tumblast
