#pragma once

namespace tumblast {

class Tank;

// What a tank is asked to do in one update.
enum class TankCommand : int { None = 0, StartCharge = 1, Fire = 2, RaiseShield = 3, StartSlowCharge = 4 };

// The source of a tank's commands: a human's switch or the computer player.
class TankControl {
public:
    // dt is game time in centiseconds.
    virtual TankCommand poll(double dt) = 0;
    virtual bool isReady() = 0;
    // Players delete their controls through this interface.
    virtual ~TankControl();

    Tank* tank = nullptr;  // not owned; set for every new tank, cleared as it ends
};

}  // namespace tumblast
