/*
 * Stores the time of each frame and, when asked, counts those within the last second, dropping
 * older ones only then.
 */
#include "framework/fps_counter.h"

#include "platform/perf_counter.h"

namespace tumblast {

void FpsCounter::frame() { frames.push_back(readPerformanceCounter()); }

int FpsCounter::fps() {
    // One counter frequency back from now, that is, one second ago.
    int64_t oldest = readPerformanceCounter() - readPerformanceFrequency();
    while (!frames.empty() && frames.front() < oldest) frames.pop_front();
    return static_cast<int>(frames.size());
}

void FpsCounter::reset() { frames.clear(); }

}  // namespace tumblast
