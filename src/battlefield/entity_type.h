#pragma once
#include "framework/entity.h"

namespace tumblast {

// The kinds on the battlefield, as a World counts and lists them.
enum EntityType {
    TYPE_TANK = 1,
    TYPE_BULLET = 2,
    TYPE_TERRAIN = 3,
    TYPE_EXPLOSION = 4,
    TYPE_SHIELD = 5,
    TYPE_TRAIL = 6,
    TYPE_TARGET = 7,
    TYPE_CLOUD = 8,
    TYPE_BACKGROUND = 254,
    // Kept moving by its World while the field slides or is away.
    TYPE_MENU = 255,
};

}  // namespace tumblast
