#pragma once
#include <functional>

namespace tumblast {

class BattleMatch;
class FrameTimer;
class Menu;
class MenuOption;
class Player;
class TargetMatch;

// The "Menu music" entry's callback: applies the music setting to the playing song at once.
int onMenuMusicChanged(MenuOption* entry, int key);

// Everything between matches: the main page, the battle and target set-up
// pages and the options with their settings pages. The set-up choices live
// here, start from fixed defaults and are never saved.
class MainMenu {
public:
    // Needs the game started: entries fetch their font, logos become textures,
    // settings pages point into the loaded settings.
    MainMenu();
    ~MainMenu();
    MainMenu(const MainMenu&) = delete;
    MainMenu& operator=(const MainMenu&) = delete;

    // Shows the tree until "Exit" has been chosen and its page has hidden.
    void run();
    // One opening of the menu: the fade, then frames until a chosen entry's page
    // has hidden. Returns the chosen code: 1 battle, 2 target, 3 exit; -1 when
    // the quit request ended it.
    int showUntilResult();
    void runBattleMode();
    void runTargetMode();
    // Shows the capture screen until a switch is pressed and gives it to the
    // player; false when the quit request ended it first.
    bool askController(Player* player);

    Menu* main = nullptr;
    Menu* options = nullptr;
    Menu* graphics = nullptr;
    Menu* gameplay = nullptr;
    Menu* sound = nullptr;
    Menu* accessibility = nullptr;
    Menu* battle = nullptr;
    int playersIdx = 0;
    int roundsIdx = 0;
    int computersIdx = 0;
    int skillIdx = 0;
    Menu* target = nullptr;
    int startTimeIdx = 0;
    int bonusIdx = 0;
    FrameTimer* timer = nullptr;
    // How the launchers play the match they built, run by default; a test can
    // look at the match in its place.
    std::function<void(BattleMatch&)> playBattle;
    std::function<void(TargetMatch&)> playTarget;

    // What the set-up choices stand for, by index.
    static const int roundsTable[6];
    static const double skillTable[9];
    static const double startTimeTable[6];  // seconds; the last is "Free play"
    static const double bonusTable[8];      // seconds

private:
    Menu* buildGraphicsPage();
    Menu* buildGameplayPage();
    Menu* buildSoundPage();
    Menu* buildAccessibilityPage();
    Menu* buildOptionsPage();
    Menu* buildBattlePage();
    Menu* buildTargetPage();
    Menu* buildMainPage();
};

}  // namespace tumblast
