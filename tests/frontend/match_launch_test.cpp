// The launchers turn the set-up choices into the match they start: picked on
// the set-up pages as a player picks them, the switches captured on the fake
// clock, the built match looked at in place of playing it.
#include <allegro.h>

#include <sstream>
#include <string>
#include <vector>

#include "frontend/main_menu.h"
#include "frontend_test.h"
#include "match/battle_match.h"
#include "match/drone_control.h"
#include "match/key_control.h"
#include "match/player.h"
#include "match/target_match.h"
#include "menu/multi_option.h"
#include "support/test_support.h"

using namespace tumblast;
using namespace tumblast::test;

namespace {

// The switches the capture screens are given, one a human, in seat order.
const int switchKeys[5] = {KEY_SPACE, KEY_A, KEY_B, KEY_ENTER, KEY_Z};
int pressed = 0;
int lastPress = 0;

// Presses the next switch a while after the previous one, once its capture
// screen has had time to show; a press lost goes on to the next switch.
void pressSwitches() {
    if (keypressed() || !keyQueue.empty() || FakeClock::reads - lastPress < 100) return;
    simulate_keypress(switchKeys[pressed++ % 5] << 8);
    lastPress = FakeClock::reads;
}

// A seat as a player meets it: name, colour and what steers it.
std::string describe(const Player& p) {
    std::ostringstream out;
    out << p.name << " (" << p.r << " " << p.g << " " << p.b << " " << p.a << ") ";
    if (auto* key = dynamic_cast<KeyControl*>(p.control))
        out << "switch " << key->scancode;
    else if (auto* drone = dynamic_cast<DroneControl*>(p.control))
        out << "computer " << drone->skill;
    else
        out << (p.control ? "another control" : "no control");
    return out.str();
}

class MatchLaunch : public FrontendTest {
protected:
    void SetUp() override {
        FrontendTest::SetUp();
        menuAutoCycle = false;
        FakeClock::perRead = 10000000;  // 100 frames a second
        FakeClock::onRead = pressSwitches;
    }
    void TearDown() override {
        FakeClock::onRead = nullptr;
        FrontendTest::TearDown();
    }
    void startCapture() {
        pressed = 0;
        lastPress = FakeClock::reads;
    }
    // Picks `name` on the choice page of the page's entry `label`.
    static void choose(Menu* page, const std::string& label, const std::string& name) {
        for (MenuOption* entry : page->options) {
            auto* setting = dynamic_cast<MultiOption*>(entry);
            if (!setting || setting->text != label + ":") continue;
            for (size_t i = 0; i < setting->names.size(); i++) {
                if (setting->names[i] != name) continue;
                setting->submenu->options[i + 1]->activate(KEY_ENTER);
                return;
            }
        }
        ADD_FAILURE() << "no choice " << name << " for " << label;
    }

    FakeClock clock;
    MainMenu menu;
};

const char* const seatNames[5] = {"Red (1 0 0 1) ", "Yellow (1 1 0 1) ", "Green (0 1 0 1) ", "Blue (0 0.4 1 1) ",
                                  "White (1 1 1 1) "};

TEST_F(MatchLaunch, TheBattleGetsEveryChoiceOfItsPage) {
    struct Case {
        const char *players, *computers, *skill, *rounds;
        int count, humans;
        const char* skillValue;
        int roundsToWin;
    };
    // Every number of players with every number of computer players; each
    // skill with computers in the field and each number of rounds.
    const Case cases[] = {
        {"Two", "Zero", "Moron", "One", 2, 2, "1", 1},
        {"Two", "One", "Level 1", "Two", 2, 1, "0.7", 2},
        {"Two", "Two", "Level 2", "Three", 2, 1, "0.6", 3},
        {"Two", "Three", "Level 3", "Five", 2, 1, "0.5", 5},
        {"Two", "Four", "Level 4", "Ten", 2, 1, "0.4", 10},
        {"Three", "Zero", "Level 5", "Twenty", 3, 3, "0.3", 20},
        {"Three", "One", "Marksman", "One", 3, 2, "0.2", 1},
        {"Three", "Two", "Sharpshooter", "Two", 3, 1, "0.1", 2},
        {"Three", "Three", "Cyborg", "Three", 3, 1, "0.02", 3},
        {"Three", "Four", "Moron", "Five", 3, 1, "1", 5},
        {"Four", "Zero", "Level 1", "Ten", 4, 4, "0.7", 10},
        {"Four", "One", "Level 2", "Twenty", 4, 3, "0.6", 20},
        {"Four", "Two", "Level 3", "One", 4, 2, "0.5", 1},
        {"Four", "Three", "Level 4", "Two", 4, 1, "0.4", 2},
        {"Four", "Four", "Level 5", "Three", 4, 1, "0.3", 3},
        {"Five", "Zero", "Marksman", "Five", 5, 5, "0.2", 5},
        {"Five", "One", "Sharpshooter", "Ten", 5, 4, "0.1", 10},
        {"Five", "Two", "Cyborg", "Twenty", 5, 3, "0.02", 20},
        {"Five", "Three", "Moron", "One", 5, 2, "1", 1},
        {"Five", "Four", "Level 1", "Two", 5, 1, "0.7", 2},
    };
    std::vector<std::string> seats;
    int roundsToWin = 0;
    menu.playBattle = [&](BattleMatch& match) {
        for (int i = 0; i < match.playerCount; i++) seats.push_back(describe(*match.players[i]));
        roundsToWin = match.roundsToWin;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.players) + " players, " + c.computers + " computers, " + c.skill + ", " +
                     c.rounds + " rounds");
        choose(menu.battle, "Number of players", c.players);
        choose(menu.battle, "Computer players", c.computers);
        choose(menu.battle, "Computer skill", c.skill);
        choose(menu.battle, "Rounds to win", c.rounds);
        seats.clear();
        roundsToWin = 0;
        startCapture();
        menu.runBattleMode();

        // Humans first, each with the switch of its capture screen, in seat order.
        std::vector<std::string> expected;
        for (int i = 0; i < c.count; i++)
            expected.push_back(seatNames[i] + (i < c.humans ? "switch " + std::to_string(switchKeys[i])
                                                             : std::string("computer ") + c.skillValue));
        EXPECT_EQ(seats, expected);
        EXPECT_EQ(pressed, c.humans) << "one capture screen a human";
        EXPECT_EQ(roundsToWin, c.roundsToWin);
    }
}

TEST_F(MatchLaunch, TheTargetMatchGetsEveryChoiceOfItsPage) {
    struct Case {
        const char *startTime, *bonus;
        double startSeconds, bonusSeconds;
    };
    const Case cases[] = {
        {"15 seconds", "1 second", 15, 1},    {"30 seconds", "2 seconds", 30, 2},
        {"60 seconds", "4 seconds", 60, 4},   {"90 seconds", "6 seconds", 90, 6},
        {"120 seconds", "8 seconds", 120, 8}, {"Free play", "10 seconds", 30000, 10},
        {"15 seconds", "15 seconds", 15, 15}, {"60 seconds", "30 seconds", 60, 30},
    };
    std::vector<std::string> seats;
    double totalTime = 0, bonusTime = 0;
    menu.playTarget = [&](TargetMatch& match) {
        for (int i = 0; i < match.playerCount; i++) seats.push_back(describe(*match.players[i]));
        totalTime = match.totalTime;
        bonusTime = match.bonusTime;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.startTime) + ", " + c.bonus);
        choose(menu.target, "Starting time", c.startTime);
        choose(menu.target, "Bonus per target", c.bonus);
        seats.clear();
        startCapture();
        menu.runTargetMode();

        EXPECT_EQ(seats, std::vector<std::string>{seatNames[0] + std::string("switch ") +
                                                  std::to_string(switchKeys[0])});
        EXPECT_EQ(pressed, 1);
        // The match counts in centiseconds.
        EXPECT_DOUBLE_EQ(totalTime, c.startSeconds * 100);
        EXPECT_DOUBLE_EQ(bonusTime, c.bonusSeconds * 100);
    }
}

}  // namespace
