#include <allegro.h>

#include "framework/fade.h"
#include "framework/frame_timer.h"
#include "framework/game.h"
#include "framework/gl.h"
#include "framework/keyboard.h"
#include "framework/sound_mixer.h"

using namespace tumblast;

int main() {
    initGame();
    initSound();
    soundMixer = new SoundMixer;
    fadeClearColor(55 / 255.0f, 157 / 255.0f, 1, 1, 30);
    soundMixer->playMusic(MUS_MENU, true, 0.4f);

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
    delete soundMixer;
    soundMixer = nullptr;
    shutdownSound();
    return 0;
}
END_OF_MAIN()
