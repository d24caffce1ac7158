#pragma once
#include "match/match.h"

namespace tumblast {

class Background;
class Menu;
class Scoreboard;
class Tank;
class Terrain;
class World;
struct Theme;

// Rounds on a fresh random field until a player has won roundsToWin of them.
class BattleMatch : public Match {
public:
    enum RoundResult { ROUND_LEFT = 1, ROUND_FINISHED = 3 };

    // Owns the players as a Match does; count is 2 to 5.
    BattleMatch(Player** players, int count, int roundsToWin);
    ~BattleMatch();

    void run();
    // ROUND_FINISHED, or ROUND_LEFT on Esc or when the theme cannot be loaded.
    int playRound();
    // False when the quit request ended it.
    bool showRoundResult(int round, Player* winner);
    void showFinalStandings(int rounds);

    // The pages of the two result screens, built for the caller to show and delete.
    Menu* makeRoundResult(int round, Player* winner);
    Menu* makeFinalStandings(int rounds);

    void shufflePlayers();
    // Most wins first; equal wins keep their order.
    void sortPlayersByWins();
    // At most one tank alive and nothing left in the air or going off.
    bool isRoundOver();
    // The survivor's player wins the round; null when no tank survived.
    Player* awardRoundWinner();

    int roundsToWin;
    Tank** tanks;  // entry i is the tank of players[i] this round; the tanks are the players'
    Scoreboard* scoreboard = nullptr;

private:
};

}  // namespace tumblast
