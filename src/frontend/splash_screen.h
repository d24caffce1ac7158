#pragma once

namespace tumblast {

class Menu;

// The credits shown once at start-up: three pages of static lines, each after
// a blank pause. Any keyboard key ends the whole splash.
class SplashScreen {
public:
    // Needs the game started: the lines fetch their font, the logo becomes a texture.
    SplashScreen();
    ~SplashScreen();
    SplashScreen(const SplashScreen&) = delete;
    SplashScreen& operator=(const SplashScreen&) = delete;

    // True when a key cut the splash short.
    bool play();
    // Delay and hold in centiseconds; the hold counts from the start of the show.
    bool playPage(Menu* page, double delay, double hold);

    Menu* pages[3] = {nullptr, nullptr, nullptr};
};

}  // namespace tumblast
