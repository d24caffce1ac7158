#include "match/switch_control.h"

#include "framework/settings.h"

namespace tumblast {

SwitchControl::SwitchControl(Tank* tank_) { tank = tank_; }

namespace {
// Holds longer than this, in centiseconds, are not taps; read afresh so a
// change in the options applies at once.
double tapThreshold() { return (1 + 0.5 * settings[SETTING_TAP_SPEED]) * 30; }
}  // namespace

TankCommand SwitchControl::poll(double dt) {
    bool down = isDown();
    bool slowShoot = settings[SETTING_SLOW_SHOOT] != 0;
    if (down && !wasDown) {
        wasDown = true;
        heldTime = 0;
        return slowShoot ? TankCommand::StartSlowCharge : TankCommand::StartCharge;
    }
    if (down) {
        heldTime += dt;
        if (slowShoot && heldTime > tapThreshold()) return TankCommand::StartCharge;
        return TankCommand::None;
    }
    if (wasDown) {
        wasDown = false;
        return heldTime > tapThreshold() ? TankCommand::Fire : TankCommand::RaiseShield;
    }
    return TankCommand::None;
}

bool SwitchControl::isReady() { return isDown(); }

}  // namespace tumblast
