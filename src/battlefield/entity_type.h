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
};

// The keys every kind of the field is made with, in one place; a World files
// each entity by them for as long as it holds it.
//                                               type,            probeOrder, updateOrder, drawDepth, solid
inline constexpr EntityKeys BACKGROUND_KEYS     {TYPE_BACKGROUND, -1,         51,          100,       false};
inline constexpr EntityKeys CLOUD_KEYS          {TYPE_CLOUD,      -1,         50,          90,        false};
inline constexpr EntityKeys TERRAIN_KEYS        {TYPE_TERRAIN,    -1,         -1,          60,        true};
inline constexpr EntityKeys TANK_KEYS           {TYPE_TANK,       10,         50,          50,        true};
inline constexpr EntityKeys TARGET_KEYS         {TYPE_TARGET,     10,         50,          50,        true};
inline constexpr EntityKeys EXPLOSION_KEYS      {TYPE_EXPLOSION,  -1,         60,          45,        true};
inline constexpr EntityKeys TRAIL_KEYS          {TYPE_TRAIL,      -1,         0,           45,        false};
inline constexpr EntityKeys BULLET_KEYS         {TYPE_BULLET,     50,         55,          40,        false};
inline constexpr EntityKeys SHIELD_KEYS         {TYPE_SHIELD,     -1,         50,          40,        true};
inline constexpr EntityKeys GROUND_DEBRIS_KEYS  {TYPE_NONE,       -1,         0,           10,        false};
inline constexpr EntityKeys TIME_COUNTER_KEYS   {TYPE_NONE,       -1,         5,           5,         false};
inline constexpr EntityKeys TEXT_FLOAT_KEYS     {TYPE_NONE,       -1,         1,           1,         false};
inline constexpr EntityKeys BOARD_KEYS          {TYPE_NONE,       -1,         -1,          1,         false};

}  // namespace tumblast
