/*
 * Runs a battle as a series of rounds, each built through Match::runField. The callbacks shuffle
 * the players and spread their tanks across the field. A round ends once at most one tank lives
 * and nothing is flying or exploding, and the survivor gets a win. After each round a result
 * screen waits for the players. Once anyone reaches roundsToWin, players are sorted by wins and
 * the final standings are shown. The tanks array holds handles resolved through the round's World,
 * so it is cleared when each round ends.
 */
#include "match/battle_match.h"

#include <allegro.h>

#include <string>
#include <utility>

#include "battlefield/entity_type.h"
#include "battlefield/tank.h"
#include "battlefield/terrain.h"
#include "battlefield/world.h"
#include "framework/format.h"
#include "framework/random.h"
#include "framework/screen_size.h"
#include "match/player.h"
#include "match/scoreboard.h"
#include "menu/menu.h"
#include "menu/text_line.h"

namespace tumblast {

namespace {

const char* const PRESS_TO_CONTINUE = "Everyone, please press your controllers to continue.";

}  // namespace

BattleMatch::BattleMatch(Player** players_, int count, int roundsToWin_)
    : Match(players_, count), roundsToWin(roundsToWin_), tanks(new Handle<Tank>[count > 0 ? count : 1]()) {}

BattleMatch::~BattleMatch() { delete[] tanks; }

void BattleMatch::run() {
    // The field is spread over playerCount - 1 gaps, and a shuffle needs two to exchange.
    if (playerCount < 2) return;
    // The round number only feeds the screens. The loop ends on a match win, on a left round, or
    // when the quit request ends the result screen.
    for (int round = 1;; round++) {
        int result = playRound();
        // Read after playRound, whose ended callback set roundWinner for this round.
        Player* winner = roundWinner;
        for (int i = 0; i < playerCount; i++) {
            // Checked before the result screen, so the deciding round goes straight to the final
            // standings.
            if (players[i]->wins >= roundsToWin) {
                showFinalStandings(round);
                return;
            }
        }
        if (result == ROUND_LEFT || !showRoundResult(round, winner)) return;
    }
}

int BattleMatch::playRound() {
    FieldRun round;
    round.left = ROUND_LEFT;
    round.musicFirst = true;
    // A new scoreboard each round; runField adds it to the World, and ended drops the pointer.
    round.board = [this] { return scoreboard = new Scoreboard(790, 7, players, playerCount); };
    round.place = [this](double) {
        shufflePlayers();
        for (int i = 0; i < playerCount; i++) {
            // Centres are evenly spaced from 100 to SCREEN_WIDTH - 100. For example, with three
            // players and a width of 800 they are 100, 400 and 700, each then jittered by up to
            // 10.
            double centre = 100 + (SCREEN_WIDTH - 200.0) * i / (playerCount - 1);
            float x = randomFloat(static_cast<float>(centre - 10), static_cast<float>(centre + 10));
            // The ground is flattened under the tank first, so the height read below is the flat
            // ground it stands on.
            terrain->flattenAt(x);
            Tank* t = players[i]->createTank();
            t->x = x;
            t->y = 594 - terrain->heightAt(x);
            world->add(t);
            tanks[i] = handleTo(t);
        }
    };
    round.afterUpdate = [this](double, bool, int& result) {
        if (isRoundOver()) result = ROUND_FINISHED;
    };
    // The survivor is read from its tank while the World still holds it.
    round.ended = [this](int result) {
        // Only a finished round awards a win; a left round keeps the null roundWinner set before
        // runField.
        if (result == ROUND_FINISHED) roundWinner = awardRoundWinner();
        // ended runs just before runField deletes the World, so the handles are emptied while it
        // still exists.
        for (int i = 0; i < playerCount; i++) tanks[i] = Handle<Tank>();
        scoreboard = nullptr;
    };
    roundWinner = nullptr;
    return runField(round);
}

void BattleMatch::shufflePlayers() {
    // The bound is drawn afresh at every check of the condition, so the loop stops the first time
    // the count reaches that check's draw from 35 to 44.
    for (int swaps = 0; swaps < randomInt(35, 44); swaps++) {
        int a = randomInt(0, playerCount - 1);
        int b;
        // Redraws until the two indices differ, which needs the two or more players run requires.
        do {
            b = randomInt(0, playerCount - 1);
        } while (b == a);
        std::swap(players[a], players[b]);
    }
}

// Between rounds there is no World, so every tank reads as null.
Tank* BattleMatch::tank(int i) const { return world ? world->find(tanks[i]) : nullptr; }

bool BattleMatch::isRoundOver() {
    int alive = 0;
    for (int i = 0; i < playerCount; i++)
        if (tank(i) && tank(i)->isAlive()) alive++;
    // A round is not judged while a bullet or explosion is still in the World, even if only one
    // tank is alive.
    return alive <= 1 && world->countType(TYPE_BULLET) == 0 && world->countType(TYPE_EXPLOSION) == 0;
}

Player* BattleMatch::awardRoundWinner() {
    for (int i = 0; i < playerCount; i++) {
        // Called only for a finished round, when at most one tank was alive, so the first live
        // tank found is the survivor.
        if (tank(i) && tank(i)->isAlive()) {
            players[i]->wins++;
            return players[i];
        }
    }
    return nullptr;
}

Menu* BattleMatch::makeRoundResult(int round, Player* winner) {
    Menu* menu = new Menu(SCREEN_WIDTH / 2, SCREEN_HEIGHT / 2);
    menu->addOption(makeTextLine(format("Round %d finished", round), 0, 40, 0.8, 0.9f, 0.9f, 0.9f, 1),
                    {0, 40, TRANSITION_SLIDE_TOP}, {0, 30, TRANSITION_ZOOM});
    menu->addOption(makeTextLine("And the winner is:", 15, 15, 0.4, 1, 1, 1, 1), {20, 40, TRANSITION_SLIDE_LEFT},
                    {8, 30, TRANSITION_ZOOM});
    // When no tank survived, the page shows Nobody in grey instead of a player's name and colour.
    if (winner)
        menu->addOption(makeTextLine(winner->name, 25, 25, 0.6, winner->r, winner->g, winner->b, winner->a),
                        {60, 30, TRANSITION_ZOOM}, {16, 30, TRANSITION_ZOOM});
    else
        menu->addOption(makeTextLine("Nobody", 25, 25, 0.6, 0.9f, 0.9f, 0.9f, 1), {60, 30, TRANSITION_ZOOM},
                        {16, 30, TRANSITION_ZOOM});
    menu->addOption(makeTextLine(PRESS_TO_CONTINUE, 45, 0, 0.3, 1, 1, 1, 1), {20, 40, TRANSITION_SLIDE_RIGHT},
                    {24, 30, TRANSITION_ZOOM});
    return menu;
}

bool BattleMatch::showRoundResult(int round, Player* winner) {
    Menu* menu = makeRoundResult(round, winner);
    // With false, no key skips: every player with a control must report ready.
    bool waited = waitForPlayers(menu, false);
    delete menu;
    return waited;
}

void BattleMatch::sortPlayersByWins() {
    // Bubble sort with playerCount passes; swapping only on strictly fewer wins keeps players with
    // equal wins in order.
    for (int pass = 0; pass < playerCount; pass++)
        for (int i = 0; i + 1 < playerCount; i++)
            if (players[i]->wins < players[i + 1]->wins) std::swap(players[i], players[i + 1]);
}

Menu* BattleMatch::makeFinalStandings(int rounds) {
    Menu* menu = new Menu(SCREEN_WIDTH / 2, SCREEN_HEIGHT / 2);
    menu->addOption(makeTextLine("Battle ended", 0, 40, 0.8, 1, 1, 1, 1), {0, 40, TRANSITION_SLIDE_TOP},
                    {0, 30, TRANSITION_ZOOM});
    menu->addOption(
        makeTextLine(format("After %d round(s) of fierce battle, the winner is:", rounds), 15, 15, 0.4, 1, 1, 1, 1),
        {0, 40, TRANSITION_SLIDE_BOTTOM}, {8, 30, TRANSITION_ZOOM});
    // Valid as the winner only after sortPlayersByWins, which showFinalStandings calls first.
    const Player* first = players[0];
    menu->addOption(makeTextLine(first->name, 50, 50, 1.0, first->r, first->g, first->b, first->a),
                    {40, 40, TRANSITION_ZOOM}, {16, 30, TRANSITION_ZOOM});
    menu->addOption(makeTextLine("The final standings were:", 15, 30, 0.4, 1, 1, 1, 1),
                    {70, 30, TRANSITION_SLIDE_BOTTOM}, {24, 30, TRANSITION_ZOOM});
    for (int i = 0; i < playerCount; i++) {
        const Player* p = players[i];
        menu->addOption(makeTextLine(format("%s - %d", p->name.c_str(), p->wins), 15, 15, 0.5, p->r, p->g, p->b, p->a),
                        {90.0 + 8 * i, 30, TRANSITION_ZOOM}, {32.0 + 8 * i, 30, TRANSITION_ZOOM});
    }
    menu->addOption(makeTextLine(PRESS_TO_CONTINUE, 45, 0, 0.3, 1, 1, 1, 1), {20, 40, TRANSITION_SLIDE_RIGHT},
                    {24, 30, TRANSITION_ZOOM});
    return menu;
}

void BattleMatch::showFinalStandings(int rounds) {
    // The sort must come first, because the page reads players[0] as the winner and lists players
    // in order.
    sortPlayersByWins();
    Menu* menu = makeFinalStandings(rounds);
    waitForPlayers(menu, false);
    delete menu;
}

}  // namespace tumblast
