#include "framework/fade.h"

#include "framework/frame_timer.h"
#include "framework/gl.h"
#include "framework/quit_request.h"

namespace tumblast {

ClearColor currentClearColor = {0, 0, 0, 1};

void fadeClearColor(float r, float g, float b, float a, double duration) {
    if (duration > 0) {
        FrameTimer timer(0.01, 0.025, 2, true);
        timer.reset();
        double t = 0;
        do {
            t += timer.tick() * 100 / duration;
            if (t > 1) t = 1;
            float u = static_cast<float>(t);
            glClearColor(currentClearColor.r * (1 - u) + r * u, currentClearColor.g * (1 - u) + g * u,
                         currentClearColor.b * (1 - u) + b * u, 1);
            glClear(GL_COLOR_BUFFER_BIT);
            allegro_gl_flip();
        } while (t < 1 && !quitRequestedOrEndOnLostDisplay());
    }
    currentClearColor = {r, g, b, a};
    glClearColor(r, g, b, 1);
}

}  // namespace tumblast
