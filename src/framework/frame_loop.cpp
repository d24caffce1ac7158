/*
 * Runs a screen's frames: each frame checks for its end and for a quit, ticks the timer, then runs
 * begin, the steps and draw.
 */
#include "framework/frame_loop.h"

#include "framework/quit_request.h"

namespace tumblast {

FrameTimer screenTimer(TimerWait wait) { return FrameTimer(0.01, 0.025, 2, wait == TimerWait::Sleeps); }

bool runFrames(FrameTimer& timer, const Frames& frames) {
    for (;;) {
        if (frames.done && frames.done()) return true;
        if (quitRequestedOrEndOnLostDisplay()) return false;
        // tick returns seconds; multiplying by 100 gives the centiseconds the callbacks expect.
        double dt = timer.tick() * 100;
        if (frames.begin) frames.begin(dt);
        if (frames.step) {
            // Runs one step, then one more for each step that nextStep still reports.
            do {
                if (!frames.step(dt)) return true;
            } while (timer.nextStep() > 0);
        }
        if (frames.draw) frames.draw();
    }
}

}  // namespace tumblast
