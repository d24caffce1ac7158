/*
 * Holds a participant's name, colour and control, deletes the control along with the player, and
 * makes tanks wired to that control.
 */
#include "match/player.h"

#include "battlefield/tank.h"
#include "battlefield/tank_control.h"

namespace tumblast {

Player::Player(const char* name_, float r_, float g_, float b_, float a_, TankControl* control_)
    : name(name_), r(r_), g(g_), b(b_), a(a_), control(control_) {}

Player::~Player() { delete control; }

Tank* Player::createTank() {
    Tank* tank = new Tank(r, g, b, a, 0, 0);
    if (control) control->tank = tank;
    tank->control = control;
    return tank;
}

}  // namespace tumblast
