/*
 * Defines the control base's destructor, left as the default.
 */
#include "match/tank_control.h"

namespace tumblast {

TankControl::~TankControl() = default;

}  // namespace tumblast
