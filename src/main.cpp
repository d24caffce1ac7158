#include <allegro.h>

#include "battlefield/bullet.h"
#include "battlefield/explosion.h"
#include "battlefield/shield.h"
#include "battlefield/smoke_trail.h"
#include "battlefield/target.h"
#include "battlefield/terrain.h"
#include "framework/fade.h"
#include "framework/font.h"
#include "framework/game.h"
#include "framework/random.h"
#include "framework/sound_mixer.h"
#include "framework/sprite.h"
#include "frontend/main_menu.h"
#include "frontend/splash_screen.h"

using namespace tumblast;

namespace {

// The pictures several entities share, the sound and the mixer.
void loadSharedResources() {
    seedRandom();
    Shield::loadSprite();
    Bullet::loadSprites();
    Terrain::loadTextures();
    Explosion::loadSprites();
    smokeSprite = loadSprite("gfx/bullets/smoke.tga", 0);
    if (smokeSprite) smokeSprite->anchorX = smokeSprite->anchorY = 0.5f;
    Target::loadSprite();
    initSound();
    soundMixer = new SoundMixer();
}

void releaseSharedResources() {
    Shield::unloadSprite();
    Bullet::unloadSprites();
    Terrain::unloadTextures();
    Explosion::unloadSprites();
    delete smokeSprite;
    smokeSprite = nullptr;
    Target::unloadSprite();
    delete soundMixer;
    soundMixer = nullptr;
    shutdownSound();
    // The very last: entries and texts have let go of their fonts by now.
    FontManager::destroyInstance();
}

}  // namespace

int main() {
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
