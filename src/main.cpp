#include <allegro.h>

#include "battlefield/field_pictures.h"
#include "framework/fade.h"
#include "framework/font.h"
#include "framework/game.h"
#include "framework/random.h"
#include "framework/sound_mixer.h"
#include "frontend/main_menu.h"
#include "frontend/splash_screen.h"
#include "platform/files.h"
#include "platform/sound_device_check.h"

using namespace tumblast;

namespace {

// The pictures several entities share, the sound and the mixer.
void loadSharedResources() {
    seedRandom();
    loadFieldPictures();
    initSound();
    soundMixer = new SoundMixer();
}

void releaseSharedResources() {
    releaseFieldPictures();
    delete soundMixer;
    soundMixer = nullptr;
    shutdownSound();
    // The very last: entries and texts have let go of their fonts by now.
    FontManager::destroyInstance();
}

}  // namespace

int main() {
    // Before anything opens a file: without it the X connection can take
    // descriptor 2 and the libraries' complaints go into it.
    keepStandardDescriptorsOpen();
    sound::answerDeviceProbe();
    initGame();
    loadSharedResources();
    fadeClearColor(55 / 255.0f, 157 / 255.0f, 1, 1, 30);
    soundMixer->playMusic(MUS_MENU, true, 0.4f);

    // Whether a key cut the splash short makes no difference.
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
