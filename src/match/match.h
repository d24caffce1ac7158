#pragma once

namespace tumblast {

class FrameTimer;
class Menu;
class World;
class Theme;
class Background;
class Player;

// What both game modes share: the players handed over, a frame timer that
// sleeps to the end of each wait, the field's frames and slide-out, and the screen
// that waits for every player.
class Match {
public:
    // Owns the first count players of the array; the array stays the caller's.
    Match(Player** players, int count);
    ~Match();
    Match(const Match&) = delete;
    Match& operator=(const Match&) = delete;

    // Shows the screen until every player has pressed the switch once (or,
    // with anyKeySkips, until any key or button is pressed) and the screen
    // has hidden again. The caller builds and deletes the screen. The screen's
    // timer rests while it waits. False when the quit request ended it.
    bool waitForPlayers(Menu* screen, bool anyKeySkips);
    // Slides the field away at the fixed pace until it is hidden, the music
    // following (set before or after each step's update); false when the quit
    // request ended it first.
    bool slideOut(World* world, bool musicFirst);
    // One frame of the field: both buffers cleared, the World drawn, flipped.
    static void drawFrame(World* world);
    // The menu music is silent while the field is shown and full while it is away.
    static void setMusicFromSlide(World* world);
    // Loads the theme "greens" and its background once per match; false (after
    // the messages) when the theme cannot be had.
    static bool loadBackdrop(Theme*& theme, Background*& background);
    // The theme's clouds spread across the sky, when the clouds setting is on.
    static void addClouds(World* world, Theme* theme);

    FrameTimer* timer;
    Player** players;
    int playerCount;
};

}  // namespace tumblast
