#include <allegro.h>

#include "framework/fade.h"
#include "framework/frame_timer.h"
#include "framework/game.h"
#include "framework/gl.h"
#include "framework/keyboard.h"

using namespace tumblast;

int main() {
    initGame();
    fadeClearColor(55 / 255.0f, 157 / 255.0f, 1, 1, 30);

    FrameTimer timer(0.01, 0.025, 2, true);
    timer.reset();
    bool running = true;
    while (running) {
        timer.tick();
        do {
            pollKeys();
            if (!keyQueue.empty()) running = false;
        } while (timer.nextStep() > 0);
        glClear(GL_COLOR_BUFFER_BIT);
        glLoadIdentity();
        allegro_gl_flip();
    }

    shutdownGame();
    return 0;
}
END_OF_MAIN()
