#pragma once
#include <cstdint>

namespace tumblast {

// Paces a screen's loop: holds short frames back to minFrame and splits long
// ones into at most maxSteps logic steps of at most maxStep seconds.
class FrameTimer {
public:
    FrameTimer(double minFrame, double maxStep, int maxSteps, bool sleepWhileWaiting);

    void reset();
    // Waits off the debt and returns the length of each step of this frame, in seconds.
    double tick();
    // Steps still to run after the current one, then one less.
    int nextStep();

    double maxStep;
    double minFrame;
    double maxSteps;
    bool sleepWhileWaiting;
    int64_t last;
    int64_t frequency;
    double waitDebt;
    int stepsLeft;
};

}  // namespace tumblast
