#include <allegro.h>

#include "battlefield/target.h"
#include "framework/fade.h"
#include "framework/font.h"
#include "framework/game.h"
#include "framework/random.h"
#include "framework/sound_mixer.h"
#include "frontend/main_menu.h"
#include "frontend/splash_screen.h"

using namespace tumblast;

namespace {

// The pictures several entities share, the sound and the mixer.
void loadSharedResources() {
    seedRandom();
    Target::loadSprite();
    // TODO: initSound() once the real sound layer is in; the placeholder loads
    // nothing, and every missing sound would stop the start-up with a message box.
    soundMixer = new SoundMixer();
}

void releaseSharedResources() {
    Target::unloadSprite();
    delete soundMixer;
    soundMixer = nullptr;
    shutdownSound();
    FontManager::destroyInstance();
}

}  // namespace

int main() {
    initGame();
    loadSharedResources();
    fadeClearColor(55 / 255.0f, 157 / 255.0f, 1, 1, 30);
    soundMixer->playMusic(MUS_MENU, true, 0.4f);

    SplashScreen* splash = new SplashScreen();
    splash->play();
    delete splash;

    MainMenu* menu = new MainMenu();
    menu->run();
    delete menu;

    shutdownGame();
    releaseSharedResources();
    return 0;
}
END_OF_MAIN()
