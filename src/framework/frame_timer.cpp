#include "framework/frame_timer.h"

#include <algorithm>
#include <cmath>

#include "platform/perf_counter.h"

namespace tumblast {

FrameTimer::FrameTimer(double minFrame_, double maxStep_, int maxSteps_, bool sleepWhileWaiting_)
    : maxStep(maxStep_),
      minFrame(minFrame_),
      maxSteps(maxSteps_),
      sleepWhileWaiting(sleepWhileWaiting_),
      last(readPerformanceCounter()),
      frequency(readPerformanceFrequency()),
      waitDebt(0),
      stepsLeft(0) {}

void FrameTimer::reset() {
    last = readPerformanceCounter();
    waitDebt = 0;
    stepsLeft = 0;
}

double FrameTimer::tick() {
    int64_t now = readPerformanceCounter();
    double elapsed = static_cast<double>(now - last) / static_cast<double>(frequency);
    double step = elapsed;
    if (minFrame > elapsed) {
        waitDebt += minFrame - elapsed;
        step = minFrame;
    }

    // Pay the debt in slices of over a millisecond. A sleeping timer sleeps to
    // the moment its debt is down to 5 ms, but at least until a slice can be
    // paid, so it never spins; it wakes a fraction of a millisecond late, and
    // the lateness is paid with the slice as a spin's overshoot would be.
    int64_t mark = now;
    int64_t lastRead = now;
    int64_t slice = frequency / 1000;
    while (waitDebt > 0.005) {
        if (sleepWhileWaiting) {
            int64_t owed = static_cast<int64_t>(std::ceil((waitDebt - 0.005) * static_cast<double>(frequency)));
            restUntilCounter(mark + std::max(owed, slice + 1));
        }
        int64_t t = readPerformanceCounter();
        lastRead = t;
        if (t - mark > slice) {
            waitDebt -= static_cast<double>(t - mark) / static_cast<double>(frequency);
            mark = t;
        }
    }
    last = lastRead;

    double longest = maxStep * maxSteps;
    if (step > longest) step = longest - 0.00001;
    if (step > maxStep) {
        int n = static_cast<int>(std::ceil(step / maxStep));
        stepsLeft = n - 1;
        return step / n;
    }
    stepsLeft = 0;
    return step;
}

int FrameTimer::nextStep() { return stepsLeft--; }

}  // namespace tumblast
