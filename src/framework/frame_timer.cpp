#include "framework/frame_timer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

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

    // Pay the debt in slices of just over a millisecond. A sleeping timer rests
    // through all it owes beyond the last 5 ms in one go instead of waking every
    // millisecond; an overshoot becomes credit, as it does after a 1 ms rest.
    int64_t mark = now;
    int64_t lastRead = now;
    while (waitDebt > 0.005) {
        if (sleepWhileWaiting)
            std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(std::max(1.0, std::ceil((waitDebt - 0.005) * 1000)))));
        int64_t t = readPerformanceCounter();
        lastRead = t;
        if (t - mark > frequency / 1000) {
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
