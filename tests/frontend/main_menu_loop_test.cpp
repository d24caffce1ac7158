// The menu loop driven through its pages by keys, one step at a time, on the fake clock.
#include <allegro.h>

#include <vector>

#include "framework/fade.h"
#include "framework/gl.h"
#include "framework/keyboard.h"
#include "frontend/main_menu.h"
#include "frontend_test.h"
#include "match/battle_match.h"
#include "match/drone_control.h"
#include "match/mouse_control.h"
#include "match/player.h"
#include "menu/multi_option.h"
#include "support/test_support.h"

using namespace tumblast;
using namespace tumblast::test;

namespace {

// Keys to press once the page is shown and the previous keys have been handled.
// A step without a page is for the screens outside the tree (switch capture,
// the match): its keys go in a second after the previous press.
struct Step {
    Menu* MainMenu::*page;
    std::vector<int> keys;
};

MainMenu* driven = nullptr;
std::vector<Step> script;
size_t nextStep = 0;
int mainShownCount = 0;
bool mainWasShown = false;
bool gaveUp = false;
int lastPress = 0;

// Runs at every read of the clock: at least once a frame, in the fades too.
void drive() {
    Menu* open = driven->main->deepest();
    bool mainShown = open == driven->main && open->state == MENU_SHOWN;
    if (mainShown && !mainWasShown) mainShownCount++;
    mainWasShown = mainShown;

    if (FakeClock::reads > 5000 && !gaveUp) {
        // Lost in the tree: leave by force so the test ends and fails.
        gaveUp = true;
        open->setResult(3);
        return;
    }
    if (nextStep >= script.size() || !keyQueue.empty() || keypressed()) return;
    const Step& step = script[nextStep];
    if (step.page) {
        if (open->state != MENU_SHOWN || open != driven->*step.page) return;
    } else if (open->state != MENU_HIDDEN || FakeClock::reads - lastPress < 100) {
        return;
    }
    for (int code : step.keys) simulate_keypress(code << 8);
    lastPress = FakeClock::reads;
    nextStep++;
}

class MainMenuLoop : public FrontendTest {
protected:
    void SetUp() override {
        FrontendTest::SetUp();
        menuAutoCycle = false;
        menu = driven = new MainMenu();
        nextStep = 0;
        mainShownCount = 0;
        mainWasShown = false;
        gaveUp = false;
        lastPress = 0;
        FakeClock::perRead = 10000000;  // 100 frames a second
        FakeClock::onRead = drive;
    }
    void TearDown() override {
        FakeClock::onRead = nullptr;
        delete menu;
        driven = nullptr;
        FrontendTest::TearDown();
    }
    void expectScriptDone() {
        EXPECT_FALSE(gaveUp);
        EXPECT_EQ(nextStep, script.size());
    }

    FakeClock clock;
    MainMenu* menu = nullptr;
};

TEST_F(MainMenuLoop, EachFinalEntryGivesItsCode) {
    struct Case {
        const char* name;
        std::vector<Step> steps;
        int code;
        Menu* MainMenu::*hidden;  // the page that held the entry
    };
    const std::vector<Case> cases = {
        {"Start on the battle page",
         {{&MainMenu::main, {KEY_ENTER}}, {&MainMenu::battle, {KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_ENTER}}},
         1,
         &MainMenu::battle},
        {"Start on the target page",
         {{&MainMenu::main, {KEY_DOWN, KEY_ENTER}}, {&MainMenu::target, {KEY_UP, KEY_UP, KEY_ENTER}}},
         2,
         &MainMenu::target},
        // The main page kept its highlight on "Target mode".
        {"Exit", {{&MainMenu::main, {KEY_DOWN, KEY_DOWN, KEY_ENTER}}}, 3, &MainMenu::main},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        script = c.steps;
        nextStep = 0;
        FakeClock::reads = 0;
        EXPECT_EQ(menu->showUntilResult(), c.code);
        expectScriptDone();
        EXPECT_EQ(menu->main->deepest(), menu->*c.hidden) << "the chosen entry's page stays open";
        EXPECT_EQ(menu->main->getState(), MENU_HIDDEN) << "and has hidden";
    }
}

TEST_F(MainMenuLoop, TheMenuComesBackAtItsTopAfterAMatchUntilExit) {
    // The match reads misc/themes.ini from the current folder.
    InFolder folder;
    ASSERT_TRUE(folder.entered());
    MessageRecorder messages;
    currentClearColor = {0, 0, 0, 1};
    script = {
        {&MainMenu::main, {KEY_ENTER}},
        {&MainMenu::battle, {KEY_RIGHT}},  // three players
        {&MainMenu::battle, {KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_ENTER}},
        // Three players and no computer: three switches to capture, then leave the match.
        {nullptr, {KEY_SPACE}},
        {nullptr, {KEY_A}},
        {nullptr, {KEY_B}},
        {nullptr, {KEY_ESC}},
        // Back at the main page, "Battle mode" still highlighted: up to "Exit".
        {&MainMenu::main, {KEY_UP, KEY_ENTER}},
    };
    menu->run();
    expectScriptDone();
    EXPECT_EQ(mainShownCount, 2) << "the main page opened twice";
    EXPECT_EQ(menu->playersIdx, 1) << "the set-up choice outlives the match";
    EXPECT_EQ(menu->main->deepest(), menu->main);
    EXPECT_EQ(menu->main->state, MENU_HIDDEN) << "run returns once the main page has hidden";
    EXPECT_EQ(menu->battle->highlighted, 5) << "pages keep their highlight";

    float c[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, c);
    EXPECT_FLOAT_EQ(c[0], 55 / 255.0f);
    EXPECT_FLOAT_EQ(c[1], 154 / 255.0f);
    EXPECT_FLOAT_EQ(c[2], 1);
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(MainMenuLoop, EveryOpeningFadesFirstAndStartsFromTheTop) {
    // Left deep in the options tree, as if a match had been started from there.
    menu->main->setActiveChild(menu->options);
    menu->options->setActiveChild(menu->sound);
    currentClearColor = {0, 0, 0, 1};
    std::vector<float> reds;
    static std::vector<float>* seen;
    seen = &reds;
    FakeClock::onRead = [] {
        float c[4];
        glGetFloatv(GL_COLOR_CLEAR_VALUE, c);
        seen->push_back(c[0]);
        drive();
    };
    script = {{&MainMenu::main, {KEY_UP, KEY_ENTER}}};
    EXPECT_EQ(menu->showUntilResult(), 3);
    expectScriptDone();
    // Reads: the fade's timer twice, 15 frames of 1 cs; the red goes up evenly to 55.
    ASSERT_GT(reds.size(), 20u);
    for (int frame = 1; frame <= 14; frame++) EXPECT_NEAR(reds[frame + 2], 55 / 255.0f * frame / 15, 1e-4) << frame;
    EXPECT_FLOAT_EQ(reds.back(), 55 / 255.0f);
    EXPECT_EQ(menu->options->activeChild, nullptr);
}

// A switch that acts as a mouse button, held as the battle ends: the final
// standings take it, the main menu waits for it to go down again.
TEST_F(MainMenuLoop, AButtonHeldThroughTheFinalStandingsIsNoPressInTheMenu) {
    Player* players[2] = {new Player("Red", 1, 0, 0, 1, new MouseControl(1)),
                          new Player("Yellow", 1, 1, 0, 1, new DroneControl(nullptr, 0.6))};
    mouse_b = 1;
    {
        BattleMatch match(players, 2, 1);
        match.showFinalStandings(1);
    }
    static int shownAt;
    static Menu* heldOn;
    static int heldState;
    shownAt = -1;
    heldOn = nullptr;
    heldState = -1;
    FakeClock::onRead = [] {
        Menu* open = driven->main->deepest();
        if (FakeClock::reads > 5000) open->setResult(3);  // lost in the tree
        if (shownAt < 0 && open == driven->main && open->state == MENU_SHOWN) shownAt = FakeClock::reads;
        if (shownAt < 0) return;
        int t = FakeClock::reads - shownAt;
        if (t == 300) {  // three seconds held
            heldOn = open;
            heldState = open->state;
            mouse_b = 0;
        }
        if (t == 310) mouse_b = 1;
        if (t == 312) mouse_b = 0;
        if (t > 312 && open == driven->battle && open->state == MENU_SHOWN) open->setResult(3);
    };
    EXPECT_EQ(menu->showUntilResult(), 3);
    EXPECT_EQ(heldOn, menu->main) << "still on the main page";
    EXPECT_EQ(heldState, MENU_SHOWN);
    EXPECT_EQ(menu->main->deepest(), menu->battle) << "pressed again, the highlighted entry opens its page";
}

}  // namespace
