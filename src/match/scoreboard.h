#pragma once
#include "framework/entity.h"

namespace tumblast {

class Player;

// The players' round wins in the top right corner of the battlefield, one
// line each in the players' current order; (x, y) is the list's top right.
class Scoreboard : public Entity {
public:
    // The array stays the match's and is read at every draw.
    Scoreboard(double x, double y, Player** players, int playerCount);

    void draw() override;
    double getSlideFactor() override;

    Player** players;
    int playerCount;
};

}  // namespace tumblast
