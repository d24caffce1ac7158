#pragma once
#include <string>

namespace tumblast {

class Tank;
class TankControl;

// One participant of a match: its name and colour, the control that steers
// its tanks and its round wins.
class Player {
public:
    // The control is owned from here on; it may also be given later.
    Player(const char* name, float r, float g, float b, float a, TankControl* control);
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // A new tank at (0, 0) in the player's colour, linked to the control both
    // ways; the caller places it and hands it to the World, which owns it.
    Tank* createTank();

    std::string name;
    float r, g, b, a;
    TankControl* control;
    int wins = 0;  // rounds won in battle mode, targets destroyed in target mode
};

}  // namespace tumblast
