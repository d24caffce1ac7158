#pragma once
// A tank control that plays a script of commands, for the tank tests.
#include <deque>
#include <vector>

#include "battlefield/tank_control.h"

namespace tumblast::test {

class ScriptedControl : public TankControl {
public:
    TankCommand poll(double dt) override {
        polls.push_back(dt);
        if (commands.empty()) return TankCommand::None;
        TankCommand c = commands.front();
        commands.pop_front();
        return c;
    }
    bool isReady() override { return false; }

    std::deque<TankCommand> commands;
    std::vector<double> polls;  // the step of every poll
};

}  // namespace tumblast::test
