#pragma once
#include "framework/entity.h"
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
    // ROUND_FINISHED, or ROUND_LEFT on Esc or when the theme cannot be loaded;
    // a finished round has been awarded to roundWinner.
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
    // The tank of players[i] while the round's World holds it: a wreck is gone
    // once the World's pass in which it fell has ended.
    Tank* tank(int i) const;

    Handle<Tank>* tanks;  // entry i links to the tank of players[i] this round
    Scoreboard* scoreboard = nullptr;  // the round's
    Player* roundWinner = nullptr;  // of the last round played, null for nobody

private:
};

}  // namespace tumblast
