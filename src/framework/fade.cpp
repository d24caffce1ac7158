/*
 * Fades the clear colour from currentClearColor to a target by running frames that only clear and
 * flip the screen, then records the target so the next fade starts from it.
 */
#include "framework/fade.h"

#include "framework/frame_loop.h"
#include "framework/gl.h"

namespace tumblast {

ClearColor currentClearColor = {0, 0, 0, 1};

void fadeClearColor(float r, float g, float b, float a, double duration) {
    if (duration > 0) {
        FrameTimer timer = screenTimer(TimerWait::Sleeps);
        timer.reset();
        double t = 0;
        Frames fade;
        fade.done = [&] { return t >= 1; };
        fade.begin = [&](double dt) {
            // t runs from 0 to 1 over duration centiseconds; with duration 50 and dt 1, each frame
            // adds 0.02, so the fade takes about 50 frames.
            t += dt / duration;
            if (t > 1) t = 1;
            float u = static_cast<float>(t);
            // Alpha is always passed as 1; `a` is only stored.
            glClearColor(currentClearColor.r * (1 - u) + r * u, currentClearColor.g * (1 - u) + g * u,
                         currentClearColor.b * (1 - u) + b * u, 1);
        };
        fade.draw = [] {
            glClear(GL_COLOR_BUFFER_BIT);
            allegro_gl_flip();
        };
        runFrames(timer, fade);
    }
    // Also reached with a duration of 0 or less, which sets the colour at once without any frames,
    // and after a quit request cut the fade short.
    currentClearColor = {r, g, b, a};
    glClearColor(r, g, b, 1);
}

}  // namespace tumblast
