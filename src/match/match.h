#pragma once
#include <functional>

namespace tumblast {

class FrameTimer;
class Entity;
class Menu;
class World;
class Terrain;
class Theme;
class Background;
class Player;

// What a mode adds to the one run of the field that both modes share.
struct FieldRun {
    // The board shown over the field, made for each run; the mode keeps a view of it.
    std::function<Entity*()> board;
    // The mode's own entities, the fresh terrain at hand, added before the clouds,
    // given the pace of game time to real time while the field is shown.
    std::function<void(double pace)> place;
    // Those added after the clouds.
    std::function<void()> placeLate;
    // In each step, after the World's update and after the keys: may set the result.
    std::function<void(double dt, bool shown, int& result)> afterUpdate, afterKeys;
    // Once the field has slid away, before its World ends: the last look at what it held.
    std::function<void(int result)> ended;
    int left = 0;             // the result on Esc, on the quit request and without a theme
    bool musicFirst = false;  // the slide-out sets the music before each update
};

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
    // One run of the field: the theme loaded once per match, a fresh World
    // holding a fresh background, board and terrain, the mode's entities and
    // the clouds; slid in, stepped until a result is set (P pauses, Esc
    // leaves), slid out and ended with all it held. Returns the result.
    int runField(const FieldRun& mode);
    // Slides the field away at the fixed pace until it is hidden, the music
    // following (set before or after each step's update); false when the quit
    // request ended it first.
    bool slideOut(World* world, bool musicFirst);
    // One frame of the field: both buffers cleared, the World drawn, flipped.
    static void drawFrame(World* world);
    // The menu music is silent while the field is shown and full while it is away.
    static void setMusicFromSlide(World* world);
    // Loads the theme "greens" once per match; false (after the messages) when
    // it cannot be had.
    static bool loadTheme(Theme*& theme);
    // The theme's clouds spread across the sky, when the clouds setting is on.
    static void addClouds(World* world, Theme* theme);

    FrameTimer* timer;
    Player** players;
    int playerCount;
    Theme* theme = nullptr;
    // The current run's; the entities are the World's, seen while it holds them.
    World* world = nullptr;
    Background* background = nullptr;
    Terrain* terrain = nullptr;
};

}  // namespace tumblast
