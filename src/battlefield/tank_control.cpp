/*
 * Gives the control interface its destructor, defined empty, out of line.
 */
#include "battlefield/tank_control.h"

namespace tumblast {

TankControl::~TankControl() = default;

}  // namespace tumblast
