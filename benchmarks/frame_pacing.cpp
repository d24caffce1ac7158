// How late a thread wakes for a deadline, and how even the frame timer's frames
// are, waiting each way on the real clock. Prints one line per way:
// lateness (or frame length) p50, p99 and worst, and the thread's share of a
// core while it waits.
//   frame_pacing [FRAMES=1000] [WORK_MS=2]
// Each frame first works WORK_MS on the processor (drawing and logic), then
// waits for the next 10 ms boundary.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>
#include <vector>

#include "framework/frame_timer.h"
#include "platform/perf_counter.h"
#include "platform/thread_clock.h"

using namespace tumblast;

namespace {

const int64_t MS = 1000000;  // counter counts a millisecond
int frames = 1000;
double workMs = 2;

void work() {
    int64_t end = readPerformanceCounter() + static_cast<int64_t>(workMs * MS);
    while (readPerformanceCounter() < end) {
    }
}

void spinUntil(int64_t deadline) {
    while (readPerformanceCounter() < deadline) {
    }
}

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * v.size()))];
}

void report(const char* name, const std::vector<double>& us, double cpu, double wall) {
    std::printf("%-24s p50 %8.1f us  p99 %8.1f us  worst %8.1f us  thread %5.1f %% of a core\n", name,
                percentile(us, 0.5), percentile(us, 0.99), *std::max_element(us.begin(), us.end()),
                100 * cpu / wall);
}

// Frames that wait for fixed 10 ms boundaries with `wait`: how late each wait ends.
void lateness(const char* name, const std::function<void(int64_t)>& wait) {
    std::vector<double> late;
    double cpu0 = threadCpuSeconds();
    int64_t start = readPerformanceCounter(), deadline = start;
    for (int i = 0; i < frames; i++) {
        work();
        deadline += 10 * MS;
        wait(deadline);
        int64_t woke = readPerformanceCounter();
        late.push_back((woke - deadline) / 1000.0);
        if (woke > deadline + 10 * MS) deadline = woke;  // a lost frame does not pile up
    }
    report(name, late, threadCpuSeconds() - cpu0, (readPerformanceCounter() - start) / 1e9);
}

// The frame timer's frames, from one tick to the next, with the game's settings.
void frameLengths(const char* name, bool sleeps) {
    FrameTimer timer(0.01, 0.025, 2, sleeps);
    std::vector<double> lengths;
    timer.reset();
    timer.tick();
    double cpu0 = threadCpuSeconds();
    int64_t start = readPerformanceCounter(), previous = start;
    for (int i = 0; i < frames; i++) {
        work();
        timer.tick();
        int64_t now = readPerformanceCounter();
        lengths.push_back((now - previous) / 1000.0);
        previous = now;
    }
    double wall = (readPerformanceCounter() - start) / 1e9;
    report(name, lengths, threadCpuSeconds() - cpu0, wall);
    std::printf("%-24s %.1f frames a second\n", "", frames / wall);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) frames = std::atoi(argv[1]);
    if (argc > 2) workMs = std::atof(argv[2]);
    std::printf("lateness of the wake, %d frames of %.1f ms work:\n", frames, workMs);
    lateness("spin", spinUntil);
    lateness("sleep to deadline", restUntilCounter);
    for (int64_t early : {200, 500}) {
        char name[64];
        std::snprintf(name, sizeof name, "sleep to -%d us, spin", static_cast<int>(early));
        lateness(name, [early](int64_t deadline) {
            restUntilCounter(deadline - early * 1000);
            spinUntil(deadline);
        });
    }
    lateness("1 ms sleeps", [](int64_t deadline) {
        while (readPerformanceCounter() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    std::printf("frame lengths of the frame timer (target 10000 us):\n");
    frameLengths("timer spins", false);
    frameLengths("timer sleeps", true);
    return 0;
}
