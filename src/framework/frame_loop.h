#pragma once
#include <functional>

#include "framework/frame_timer.h"

namespace tumblast {

// Whether a screen's timer sleeps while it waits off a short frame, to the
// moment the wait ends, or spins.
enum class TimerWait { Sleeps, Spins };

// The timer of every screen: frames of at least 0.01 s, steps of at most
// 0.025 s and at most two steps a frame.
FrameTimer screenTimer(TimerWait wait);

// What one screen does in its frames; a part left empty is skipped.
struct Frames {
    // Asked before each frame: true ends the frames.
    std::function<bool()> done;
    // Once a frame before its steps, given the step length in centiseconds.
    std::function<void(double dt)> begin;
    // One logic step of dt centiseconds, run once or twice a frame. False ends
    // the frames at once, this frame undrawn.
    std::function<bool(double dt)> step;
    // After the steps.
    std::function<void()> draw;
};

// The game's frame loop: frames paced by the timer until `done`, a step or the
// quit request ends them. The caller resets the timer where its pacing starts.
// False when the quit request ended them.
bool runFrames(FrameTimer& timer, const Frames& frames);

}  // namespace tumblast
