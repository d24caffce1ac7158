/*
 * Builds the tree of menu pages once, then loops between showing it and playing a match. Settings
 * pages bind their choices into the settings array, while the battle and target pages bind into
 * index fields that the tables turn into rounds, skill and times. A "Start" or "Exit" entry leaves
 * a result code on the top page. showUntilResult returns that code once the page has hidden, and
 * run then starts battle or target mode or returns. Each mode first captures a controller for
 * every human player, then builds the match and plays it through playBattle or playTarget.
 */
#include "frontend/main_menu.h"

#include <algorithm>

#include "framework/fade.h"
#include "framework/frame_loop.h"
#include "framework/gl.h"
#include "framework/keyboard.h"
#include "framework/screen_size.h"
#include "framework/settings.h"
#include "framework/sound_mixer.h"
#include "framework/sprite.h"
#include "match/battle_match.h"
#include "match/drone_control.h"
#include "match/key_select_menu.h"
#include "match/player.h"
#include "match/switch_control.h"
#include "match/target_match.h"
#include "menu/ascender_option.h"
#include "menu/descender_option.h"
#include "menu/final_option.h"
#include "menu/menu_frames.h"
#include "menu/menu.h"
#include "menu/multi_option.h"
#include "menu/static_image.h"
#include "menu/text_line.h"

namespace tumblast {

// Indexed by roundsIdx, so the default index 1 gives two rounds.
const int MainMenu::roundsTable[6] = {1, 2, 3, 5, 10, 20};
// In the same order as the names on the battle page, so the default skillIdx 2 ("Level 2") gives
// 0.6.
const double MainMenu::skillTable[9] = {1.0, 0.7, 0.6, 0.5, 0.4, 0.3, 0.2, 0.1, 0.02};
// The default startTimeIdx 1 gives 30 seconds.
const double MainMenu::startTimeTable[6] = {15, 30, 60, 90, 120, 30000};
// The default bonusIdx 3 gives 6 seconds per target.
const double MainMenu::bonusTable[8] = {1, 2, 4, 6, 8, 10, 15, 30};

// Ignores both arguments, sets the music level to 100 when the mixer exists, does nothing
// otherwise, and returns 0.
int onMenuMusicChanged(MenuOption*, int) {
    if (soundMixer) soundMixer->setMusicLevel(100);
    return 0;
}

namespace {

// A page of the tree with its yellow title on top.
Menu* newPage(const char* title) {
    Menu* page = new Menu(SCREEN_WIDTH / 2, SCREEN_HEIGHT / 2);
    page->addOption(makeTextLine(title, 0, 35, 0.6, 1, 1, 0, 1), {0, 30, TRANSITION_SLIDE_TOP},
                    {0, 30, TRANSITION_ZOOM});
    return page;
}

// Passes the same callback to both callback slots of the option, and the names are one
// comma-separated list.
void addChoice(Menu* page, const char* label, int* value, const char* names, double before, double after,
               MenuOptionCallback callback = nullptr) {
    page->addOptionStaggered(new MultiOption(label, value, names, before, after, callback, callback));
}

void addBack(Menu* page, double before) { page->addOptionStaggered(new AscenderOption("Back", before, 15, nullptr)); }

}  // namespace

MainMenu::MainMenu() {
    timer = new FrameTimer(screenTimer(TimerWait::Sleeps));
    // By default each launcher just runs its match, and either can be replaced before run is
    // called.
    playBattle = [](BattleMatch& match) { match.run(); };
    playTarget = [](TargetMatch& match) { match.run(); };
    // Each page exists before the entry that opens it.
    graphics = buildGraphicsPage();
    gameplay = buildGameplayPage();
    sound = buildSoundPage();
    accessibility = buildAccessibilityPage();
    options = buildOptionsPage();
    battle = buildBattlePage();
    target = buildTargetPage();
    main = buildMainPage();

    // The pages hold the addresses of these fields, so setting the fields after building is
    // enough. The defaults are two players, two rounds, no computers, skill 0.6, 30 seconds to
    // start and 6 per target.
    playersIdx = 0;
    roundsIdx = 1;
    computersIdx = 0;
    skillIdx = 2;
    startTimeIdx = 1;
    bonusIdx = 3;
}

// Deletes only the top page and the timer.
MainMenu::~MainMenu() {
    delete main;
    delete timer;
}

Menu* MainMenu::buildGraphicsPage() {
    Menu* page = newPage("Graphics");
    addChoice(page, "Display mode", &settings[SETTING_FULLSCREEN], "Windowed,Fullscreen", 15, 15);
    page->addOptionStaggered(makeTextLine("changing this option will have effect only after restarting the program", 7,
                                          25, 0.25, 0.9f, 0.9f, 0.9f, 1));
    addChoice(page, "Clouds", &settings[SETTING_CLOUDS], "Off,On", 15, 15);
    addChoice(page, "Explosions", &settings[SETTING_EXPLOSION_DETAIL], "Basic,Simple,Normal,Cute", 15, 15);
    addChoice(page, "Debris", &settings[SETTING_DEBRIS_DETAIL], "None,Little,Enough,Loads", 15, 15);
    addChoice(page, "Shell smoke", &settings[SETTING_SMOKE_DETAIL], "Disabled,Low detail,Medium detail,Hi detail",
              15, 15);
    addBack(page, 25);
    return page;
}

Menu* MainMenu::buildGameplayPage() {
    Menu* page = newPage("Gameplay");
    addChoice(page, "Game speed", &settings[SETTING_SPEED], "Very slow,Slow,Normal,Fast,Insane", 15, 25);
    addChoice(page, "Gravity", &settings[SETTING_GRAVITY], "Weaker,Weak,Standard,Strong,Stronger", 15, 15);
    addChoice(page, "Air friction", &settings[SETTING_FRICTION], "No friction,Weak,Standard,Strong", 15, 25);
    // The only list with blanks after its commas; they belong to the names.
    addChoice(page, "Shield lasting time", &settings[SETTING_SHIELD_TIME], "No shields, Brief, Normal, Long", 15, 15);
    addChoice(page, "Recharge time", &settings[SETTING_DOWN_TIME], "No recharge,Brief,Normal,Long,Irritating", 15,
              15);
    addChoice(page, "Blast radius", &settings[SETTING_BLAST_RADIUS], "Small,Normal,Large,Huge", 15, 15);
    addBack(page, 25);
    return page;
}

Menu* MainMenu::buildSoundPage() {
    Menu* page = newPage("Sound");
    addChoice(page, "Menu music", &settings[SETTING_MUSIC], "Off,On", 15, 15, onMenuMusicChanged);
    addChoice(page, "Sound effects", &settings[SETTING_SFX], "Off,On", 15, 15);
    addBack(page, 25);
    return page;
}

Menu* MainMenu::buildAccessibilityPage() {
    Menu* page = newPage("Accessibility");
    addChoice(page, "Menu cycle speed", &settings[SETTING_CYCLE_SPEED], "Slower,Slow,Normal,Fast,Faster", 15, 15);
    addChoice(page, "Ingame tap threshold", &settings[SETTING_TAP_SPEED], "Normal,Long,Longer,Longest", 15, 15);
    addChoice(page, "Delay shooting", &settings[SETTING_SLOW_SHOOT], "No,Yes", 15, 15);
    addBack(page, 25);
    return page;
}

Menu* MainMenu::buildOptionsPage() {
    Menu* page = newPage("Options");
    page->addOptionStaggered(new DescenderOption("Accessibility", 15, 15, nullptr, accessibility));
    page->addOptionStaggered(new DescenderOption("Graphics", 15, 15, nullptr, graphics));
    page->addOptionStaggered(new DescenderOption("Gameplay", 15, 15, nullptr, gameplay));
    page->addOptionStaggered(new DescenderOption("Sound", 15, 15, nullptr, sound));
    addBack(page, 25);
    return page;
}

Menu* MainMenu::buildBattlePage() {
    Menu* page = newPage("Battle mode");
    addChoice(page, "Number of players", &playersIdx, "Two,Three,Four,Five", 15, 15);
    addChoice(page, "Computer players", &computersIdx, "Zero,One,Two,Three,Four", 25, 15);
    addChoice(page, "Computer skill", &skillIdx,
              "Moron,Level 1,Level 2,Level 3,Level 4,Level 5,Marksman,Sharpshooter,Cyborg", 15, 25);
    addChoice(page, "Rounds to win", &roundsIdx, "One,Two,Three,Five,Ten,Twenty", 15, 25);
    // Code 1 makes run start battle mode.
    page->addOptionStaggered(new FinalOption("Start", 15, 15, nullptr, 1));
    addBack(page, 15);
    return page;
}

Menu* MainMenu::buildTargetPage() {
    Menu* page = newPage("Target mode");
    addChoice(page, "Starting time", &startTimeIdx,
              "15 seconds,30 seconds,60 seconds,90 seconds,120 seconds,Free play", 15, 15);
    addChoice(page, "Bonus per target", &bonusIdx,
              "1 second,2 seconds,4 seconds,6 seconds,8 seconds,10 seconds,15 seconds,30 seconds", 15, 25);
    // Code 2 makes run start target mode.
    page->addOptionStaggered(new FinalOption("Start", 15, 15, nullptr, 2));
    addBack(page, 15);
    return page;
}

Menu* MainMenu::buildMainPage() {
    // Flags 0 keep both logos' alpha and draw them alpha-blended; a logo that cannot be read gives
    // null after a message.
    const Sprite* big = loadSprite("gfx/logo/big.tga", 0);
    const Sprite* small = loadSprite("gfx/logo/small.tga", 0);
    Menu* page = new Menu(SCREEN_WIDTH / 2, SCREEN_HEIGHT / 2);
    page->addOption(new StaticImage(big, 74, 74), {10, 30, TRANSITION_SLIDE_TOP}, {0, 30, TRANSITION_ZOOM});
    page->addOption(new StaticImage(small, 30, 100), {0, 30, TRANSITION_SPIN_ZOOM}, {4, 30, TRANSITION_ZOOM});
    page->addOption(makeTextLine("Main menu", 0, 35, 0.6, 1, 1, 0, 1), {20, 30, TRANSITION_SLIDE_BOTTOM},
                    {8, 30, TRANSITION_ZOOM});
    page->addOptionStaggered(new DescenderOption("Battle mode", 15, 15, nullptr, battle));
    page->addOptionStaggered(new DescenderOption("Target mode", 15, 25, nullptr, target));
    page->addOptionStaggered(new DescenderOption("Options", 15, 15, nullptr, options));
    // Code 3 matches no mode in run, so choosing it ends run.
    page->addOptionStaggered(new FinalOption("Exit", 25, 80, nullptr, 3));
    return page;
}

void MainMenu::run() {
    for (;;) {
        // Any other code, 3 for Exit or -1 for a quit request, returns.
        int result = showUntilResult();
        if (result == 1)
            runBattleMode();
        else if (result == 2)
            runTargetMode();
        else
            return;
    }
}

int MainMenu::showUntilResult() {
    fadeClearColor(55 / 255.0f, 154 / 255.0f, 1, 1, 15);
    // Reset on each opening, so frame timing starts from now and not from before the last match.
    timer->reset();
    bool taken = false;
    int result = -1;
    // Back at the top, whichever page led to the last "Start".
    main->setActiveChild(nullptr);
    options->setActiveChild(nullptr);
    main->transitionTo(MENU_SHOWN);
    MenuFrames frames(main, GL_COLOR_BUFFER_BIT);

    Frames menu;
    // The page that held the chosen entry stays the deepest while it hides.
    menu.done = [&] { return taken && main->getState() == MENU_HIDDEN; };
    menu.step = [&](double dt) {
        main->update(dt);
        // A non-negative code is kept and the whole tree starts hiding; done then waits for that
        // hide to finish.
        int r = main->takeResult();
        if (r >= 0) {
            result = r;
            taken = true;
            main->transitionTo(MENU_HIDDEN);
        }
        // Polled after the update, so a press read here reaches the menu one step later.
        pollKeys();
        return true;
    };
    menu.draw = [&] { frames.present(); };
    // When the quit request ends the frames, the result is -1 even if an entry had already been
    // chosen.
    return runFrames(*timer, menu) ? result : -1;
}

bool MainMenu::askController(Player* player) {
    // A new capture screen for each player, titled in the player's colour and deleted before
    // returning.
    KeySelectMenu* screen = new KeySelectMenu(SCREEN_WIDTH / 2, SCREEN_HEIGHT / 2);
    screen->addOption(makeTextLine(player->name + " player", 0, 30, 0.6, player->r, player->g, player->b, player->a),
                      {0, 30, TRANSITION_ZOOM}, {0, 30, TRANSITION_ZOOM});
    screen->addOption(makeTextLine("Please press your controller.", 15, 15, 0.4, 1, 1, 1, 1), {4, 30, TRANSITION_ZOOM},
                      {4, 30, TRANSITION_ZOOM});
    screen->transitionTo(MENU_SHOWN);
    timer->reset();
    MenuFrames frames(screen, GL_COLOR_BUFFER_BIT);

    Frames capture;
    // Ends only once a controller was taken and the screen has finished hiding.
    capture.done = [&] { return screen->getState() == MENU_HIDDEN && screen->control; };
    capture.step = [&](double dt) {
        // Polled first, so a press is seen in the step it is polled.
        pollKeys();
        screen->update(dt);
        // Hiding starts only from the fully shown state, so a press during the slide-in is kept
        // and the hide waits until the screen is in.
        if (screen->control && screen->getState() == MENU_SHOWN) screen->transitionTo(MENU_HIDDEN);
        return true;
    };
    capture.draw = [&] { frames.present(); };
    bool captured = runFrames(*timer, capture);
    // Handed over even when the quit request ended the capture early.
    player->control = screen->control;
    delete screen;
    return captured;
}

namespace {
// The seats are given out in order, so a two-player battle is Red against Yellow.
struct Seat {
    const char* name;
    float r, g, b, a;
};
const Seat battleSeats[5] = {
    {"Red", 1, 0, 0, 1}, {"Yellow", 1, 1, 0, 1}, {"Green", 0, 1, 0, 1}, {"Blue", 0, 0.4f, 1, 1}, {"White", 1, 1, 1, 1},
};
}  // namespace

void MainMenu::runBattleMode() {
    int rounds = roundsTable[roundsIdx];
    // For example, playersIdx 1 gives three players, and a computersIdx of 4 is cut to two,
    // leaving one human; at least one human always plays.
    int count = playersIdx + 2;
    int computers = std::min(computersIdx, count - 1);
    int humans = count - computers;

    // The array outlives the match, which keeps a pointer to it.
    Player* players[5];
    // All five are made whatever the count, and those past count are deleted after the match.
    for (int i = 0; i < 5; i++) {
        const Seat& s = battleSeats[i];
        players[i] = new Player(s.name, s.r, s.g, s.b, s.a, nullptr);
    }
    bool captured = true;
    // Stops at the first capture that the quit request ends, leaving the later humans without a
    // controller and the match unplayed.
    for (int i = 0; i < humans && captured; i++) captured = askController(players[i]);
    // Computers take the seats after the humans, each with the chosen skill.
    for (int i = humans; i < count; i++) players[i]->control = new DroneControl(nullptr, skillTable[skillIdx]);

    // Built even when a capture failed, so the cleanup below runs on every path.
    BattleMatch* match = new BattleMatch(players, count, rounds);
    if (captured) playBattle(*match);
    // Only the seats past count are deleted here.
    for (int i = count; i < 5; i++) delete players[i];
    delete match;
}

void MainMenu::runTargetMode() {
    // Target mode always has one Red player.
    Player* players[1] = {new Player("Red", 1, 0, 0, 1, nullptr)};
    bool captured = askController(players[0]);
    // Built and deleted even when the capture failed, and only playing the match depends on the
    // capture.
    TargetMatch* match = new TargetMatch(players, startTimeTable[startTimeIdx], bonusTable[bonusIdx]);
    if (captured) playTarget(*match);
    delete match;
}

}  // namespace tumblast
