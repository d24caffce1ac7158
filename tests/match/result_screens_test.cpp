// The round result and the final standings of a battle.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/gl.h"
#include "match/battle_match.h"
#include "match_test_support.h"
#include "menu/menu.h"
#include "menu/menu_option.h"
#include "menu/static_text.h"

using namespace tumblast;
using namespace tumblast::test;

namespace {

// One expected option of a result page: its text, its space before and after, scale, text colour,
// and the appear and disappear transitions, brace-initialised in MenuTransition's member order.
struct Line {
    std::string text;
    double before, after, scale;
    float r, g, b, a;
    MenuTransition appear, disappear;
};

// The option count is asserted first, so the loop never indexes past either vector. Each option
// and both of its transitions are then compared field by field, and the menu must sit at 400, 300.
void expectLines(Menu* menu, const std::vector<Line>& lines) {
    ASSERT_EQ(menu->options.size(), lines.size());
    EXPECT_EQ(menu->x, 400);
    EXPECT_EQ(menu->y, 300);
    for (size_t i = 0; i < lines.size(); i++) {
        SCOPED_TRACE(lines[i].text);
        const Line& l = lines[i];
        MenuOption* o = menu->options[i];
        EXPECT_NE(dynamic_cast<StaticText*>(o), nullptr);
        EXPECT_EQ(o->text, l.text);
        EXPECT_EQ(o->spaceBefore, l.before);
        EXPECT_EQ(o->spaceAfter, l.after);
        EXPECT_DOUBLE_EQ(o->scale, l.scale);
        EXPECT_FLOAT_EQ(o->textColor[0], l.r);
        EXPECT_FLOAT_EQ(o->textColor[1], l.g);
        EXPECT_FLOAT_EQ(o->textColor[2], l.b);
        EXPECT_FLOAT_EQ(o->textColor[3], l.a);
        const MenuTransition& a = menu->appear[i];
        const MenuTransition& d = menu->disappear[i];
        EXPECT_EQ(a.start, l.appear.start);
        EXPECT_EQ(a.length, l.appear.length);
        EXPECT_EQ(a.kind, l.appear.kind);
        EXPECT_EQ(d.start, l.disappear.start);
        EXPECT_EQ(d.length, l.disappear.length);
        EXPECT_EQ(d.kind, l.disappear.kind);
    }
}

const char* const PRESS = "Everyone, please press your controllers to continue.";

// Draws the page at rest on the sky of the wait screen and saves it.
void screenshotShown(Menu* menu, const std::string& name) {
    // The menu is stepped 5 units at a time for at most 200 steps, so a transition that never
    // settles fails the assertion instead of hanging.
    menu->transitionTo(MENU_SHOWN);
    for (int i = 0; i < 200 && menu->getState() != MENU_SHOWN; i++) menu->update(5);
    ASSERT_EQ(menu->getState(), MENU_SHOWN);
    glClearColor(55 / 255.0f, 157 / 255.0f, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    menu->draw();
    saveScreenshot(name);
}

class ResultScreens : public MatchTest {};

TEST_F(ResultScreens, TheRoundResultNamesTheWinnerInItsColourOrNobody) {
    Roster roster(3);
    BattleMatch match(roster.players, 3, 3);
    Player* b = roster.byName("B");
    // B is renamed after the roster is built, so the page must read the current name and use B's
    // own colour.
    b->name = "Bombardier";
    Menu* menu = match.makeRoundResult(4, b);
    // The name appears last, at 60. The lines disappear 8 apart, at 0, 8, 16 and 24.
    expectLines(menu, {
                          {"Round 4 finished", 0, 40, 0.8, 0.9f, 0.9f, 0.9f, 1, {0, 40, 4}, {0, 30, 6}},
                          {"And the winner is:", 15, 15, 0.4, 1, 1, 1, 1, {20, 40, 2}, {8, 30, 6}},
                          {"Bombardier", 25, 25, 0.6, b->r, b->g, b->b, b->a, {60, 30, 6}, {16, 30, 6}},
                          {PRESS, 45, 0, 0.3, 1, 1, 1, 1, {20, 40, 3}, {24, 30, 6}},
                      });
    EXPECT_EQ(menu->highlighted, -1) << "nothing to choose";
    screenshotShown(menu, "round_result");
    delete menu;

    // With no winner, the third line reads Nobody in the title's 0.9 grey and keeps the name's 0.6
    // scale.
    menu = match.makeRoundResult(1, nullptr);
    ASSERT_EQ(menu->options.size(), 4u);
    EXPECT_EQ(menu->options[0]->text, "Round 1 finished");
    EXPECT_EQ(menu->options[2]->text, "Nobody");
    EXPECT_FLOAT_EQ(menu->options[2]->textColor[0], 0.9f);
    EXPECT_FLOAT_EQ(menu->options[2]->textColor[1], 0.9f);
    EXPECT_FLOAT_EQ(menu->options[2]->textColor[2], 0.9f);
    EXPECT_EQ(menu->options[2]->scale, 0.6);
    delete menu;
}

TEST_F(ResultScreens, TheFinalStandingsListEveryPlayerWithWinsAfterTheWinner) {
    Roster roster(3);
    roster.players[0]->wins = 1;
    roster.players[1]->wins = 0;
    roster.players[2]->wins = 3;
    BattleMatch match(roster.players, 3, 3);
    // Sorting reorders the shared array in place, so players are found by name afterwards.
    match.sortPlayersByWins();
    Menu* menu = match.makeFinalStandings(5);
    Player* c = roster.byName("C");
    Player* a = roster.byName("A");
    Player* b = roster.byName("B");
    // Wins of 1, 0 and 3 give the order C, A, B. The standings lines appear at 90, 98 and 106, and
    // disappear at 32, 40 and 48, continuing the 8-apart run.
    expectLines(menu, {
                          {"Battle ended", 0, 40, 0.8, 1, 1, 1, 1, {0, 40, 4}, {0, 30, 6}},
                          {"After 5 round(s) of fierce battle, the winner is:", 15, 15, 0.4, 1, 1, 1, 1, {0, 40, 5},
                           {8, 30, 6}},
                          {"C", 50, 50, 1.0, c->r, c->g, c->b, c->a, {40, 40, 6}, {16, 30, 6}},
                          {"The final standings were:", 15, 30, 0.4, 1, 1, 1, 1, {70, 30, 5}, {24, 30, 6}},
                          {"C - 3", 15, 15, 0.5, c->r, c->g, c->b, c->a, {90, 30, 6}, {32, 30, 6}},
                          {"A - 1", 15, 15, 0.5, a->r, a->g, a->b, a->a, {98, 30, 6}, {40, 30, 6}},
                          {"B - 0", 15, 15, 0.5, b->r, b->g, b->b, b->a, {106, 30, 6}, {48, 30, 6}},
                          {PRESS, 45, 0, 0.3, 1, 1, 1, 1, {20, 40, 3}, {24, 30, 6}},
                      });
    screenshotShown(menu, "final_standings");
    delete menu;
}

TEST_F(ResultScreens, ANameWithFormattingCharactersIsShownAsItIs) {
    Roster roster(2);
    // The name holds printf conversions, so any pass through a format string would change the text
    // the page shows.
    roster.players[0]->name = "100% %s %d";
    roster.players[0]->wins = 2;
    BattleMatch match(roster.players, 2, 2);
    Menu* result = match.makeRoundResult(1, roster.players[0]);
    EXPECT_EQ(result->options[2]->text, "100% %s %d");
    delete result;
    Menu* standings = match.makeFinalStandings(2);
    EXPECT_EQ(standings->options[2]->text, "100% %s %d");
    // Option 4 is the first standings line: the name, " - ", then its 2 wins.
    EXPECT_EQ(standings->options[4]->text, "100% %s %d - 2");
    delete standings;
}

}  // namespace
