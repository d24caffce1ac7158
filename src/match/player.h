#pragma once
#include <string>

namespace tumblast {

class Tank;
class TankControl;

// One participant of a match: its name and colour, the control that steers
// its tanks, its current tank and its round wins.
class Player {
public:
    // The control is owned from here on; it may also be given later.
    Player(const char* name, float r, float g, float b, float a, TankControl* control);
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // Replaces the current tank with a new one at (0, 0), linked to the control
    // both ways. The player keeps owning it; the caller places it.
    Tank* createTank();

    std::string name;
    float r, g, b, a;
    TankControl* control;
    Tank* tank = nullptr;
    int wins = 0;  // rounds won in battle mode, targets destroyed in target mode
};

}  // namespace tumblast
