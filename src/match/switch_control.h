#pragma once
#include "battlefield/tank_control.h"

namespace tumblast {

// One on/off switch: a press starts a charge, a long hold fires on release and
// a short tap raises a shield.
class SwitchControl : public TankControl {
public:
    explicit SwitchControl(Tank* tank);
    TankCommand poll(double dt) override;
    bool isReady() override;
    virtual bool isDown() = 0;

    bool wasDown = false;
    double heldTime = 0;  // centiseconds since the last press
};

}  // namespace tumblast
