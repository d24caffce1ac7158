/*
 * Flies a lone Airborne through a list of time steps and compares its end position and speed with
 * values worked out by hand for various gravity, friction, weight and wind settings; each case
 * supplies its own test name.
 */
#include "battlefield/airborne.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "battlefield/world.h"
#include "battlefield_test_support.h"

using namespace tumblast;

namespace {

struct FlightCase {
    const char* name;
    int gravitySetting, frictionSetting;
    double wind, weight;
    double x, y, vx, vy;
    std::vector<double> steps;
    double endX, endY, endVx, endVy;
};

class AirborneFlight : public testing::TestWithParam<FlightCase> {};

TEST_P(AirborneFlight, EndsWhereTheStepsTakeIt) {
    const FlightCase& c = GetParam();
    test::SettingsGuard guard;
    settings[SETTING_GRAVITY] = c.gravitySetting;
    settings[SETTING_FRICTION] = c.frictionSetting;
    World world;
    world.wind = c.wind;
    Airborne a;
    a.world = &world;  // flown without being added, as the computer's probe shells are
    a.x = c.x;
    a.y = c.y;
    a.vx = c.vx;
    a.vy = c.vy;
    a.weight = c.weight;
    // Steps run in order, so one long step can be compared with several short ones covering the
    // same time.
    for (double dt : c.steps) a.update(dt);
    EXPECT_NEAR(a.x, c.endX, 1e-12);
    EXPECT_NEAR(a.y, c.endY, 1e-12);
    EXPECT_NEAR(a.vx, c.endVx, 1e-12);
    EXPECT_NEAR(a.vy, c.endVy, 1e-12);
}

// Horizontal speed kept after one and after two unit steps at the default friction of 0.0005.
const double keep1 = 0.9995, keep2 = 0.9995 * 0.9995;

// In AtRestOneStep the drop is half the pull times dt squared, 0.5 * 0.0028 * 2.5^2 = 0.00875,
// while the speed 0.0028 * 2.5 = 0.007 is scaled by 0.9995^2.5. In Wind the push is wind over
// weight, 0.001 / 0.5 = 0.002, giving a speed of 0.02 and a drift of 0.1 after 10.
INSTANTIATE_TEST_SUITE_P(
    Cases, AirborneFlight,
    testing::Values(
        // Default settings: gravity 0.0028, friction 0.0005.
        FlightCase{"AtRestOneStep", 2, 2, 0, 1, 10, 20, 0, 0, {2.5}, 10, 20.00875, 0, 0.007 * std::pow(0.9995, 2.5)},
        FlightCase{"NoFrictionKeepsHorizontalSpeed", 2, 0, 0, 1, 0, 0, 2, -1, {10}, 20, -10 + 0.14, 2, -1 + 0.028},
        FlightCase{"StepOfZero", 4, 3, 0, 1, 100, 200, 1.5, -2, {0}, 100, 200, 1.5, -2},
        // Friction acts between the two short steps, so only the horizontal speed agrees.
        FlightCase{"TwoShortSteps", 2, 2, 0, 1, 0, 0, 1, 0, {1, 1}, 1 + keep1, 0.0014 + 0.0028 * keep1 + 0.0014,
                   keep2, (0.0028 * keep1 + 0.0028) * keep1},
        FlightCase{"OneLongStep", 2, 2, 0, 1, 0, 0, 1, 0, {2}, 2, 0.0056, keep2, 0.0056 * keep2},
        // Light debris falls with 0.4 of the pull; wind pushes it the more.
        FlightCase{"LightWeight", 2, 0, 0, 0.4, 0, 0, 0, 0, {10}, 0, 0.056, 0, 0.0112},
        FlightCase{"Wind", 0, 0, 0.001, 0.5, 0, 0, 0, 0, {10}, 0.1, 0.05, 0.02, 0.01}),
    [](const testing::TestParamInfo<FlightCase>& info) { return std::string(info.param.name); });

}  // namespace
