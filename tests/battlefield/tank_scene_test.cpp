// A battle as the game shows it: the greens theme with its clouds, five tanks
// in the players' colours on flattened sites, two shells in flight with their
// smoke, a shield, a tank damaged by a blast beside it and three targets.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "battlefield/background.h"
#include "battlefield/bullet.h"
#include "battlefield/cloud.h"
#include "battlefield/explosion.h"
#include "battlefield/tank.h"
#include "battlefield/target.h"
#include "battlefield/terrain.h"
#include "battlefield/text_float.h"
#include "battlefield/theme.h"
#include "battlefield/world.h"
#include "battlefield_test_support.h"
#include "tank_test_support.h"

using namespace tumblast;
using test::ScriptedControl;

namespace {

struct Player {
    float color[4];
    double angle;  // at the start; the guns sweep until their players act
};

// Red, yellow, green, blue and white, left to right.
const Player players[5] = {
    {{1, 0, 0, 1}, 62}, {{1, 1, 0, 1}, 95}, {{0, 1, 0, 1}, 40}, {{0, 0.4f, 1, 1}, 88}, {{1, 1, 1, 1}, 140},
};

// What each player's switch does at which step (of 2 centiseconds).
struct Press {
    int step, player;
    TankCommand command;
};
const Press presses[] = {
    {0, 0, TankCommand::StartCharge},   {70, 0, TankCommand::Fire},   // red: power 0.7
    {30, 3, TankCommand::StartCharge},  {120, 3, TankCommand::Fire},  // blue: at 118, power 0.9
    {128, 1, TankCommand::RaiseShield},                               // yellow
    {120, 4, TankCommand::StartCharge},                               // white: its crosshair closes in
};
const int STEPS = 140;

TEST(TankScene, FiveTanksOnTheGreens) {
    test::SettingsGuard guard;
    test::InFolder folder;
    test::MessageRecorder messages;
    std::srand(11);
    Theme* theme = Theme::load("greens");
    ASSERT_NE(theme, nullptr);
    test::loadBattlefieldPictures();
    {
        std::vector<std::unique_ptr<ScriptedControl>> controls;  // outlive the tanks
        World world;
        Background* background = new Background(theme);
        world.add(background);
        for (int i = 0; i < theme->cloudsOnScreen; i++)
            world.add(new Cloud(theme, randomInt(0, theme->cloudsCount - 1), false));

        Terrain* ground = new Terrain;
        world.add(ground);
        std::vector<Tank*> tanks;
        for (int i = 0; i < 5; i++) {
            double x = 100 + 600 * i / 4.0;
            ground->flattenAt(x);
            const float* c = players[i].color;
            tanks.emplace_back(new Tank(c[0], c[1], c[2], c[3], 0, 0));
            controls.emplace_back(new ScriptedControl);
            Tank* t = tanks.back();
            t->control = controls.back().get();
            t->control->tank = t;
            t->x = x;
            t->y = 594 - ground->heightAt(x);
            t->angle = players[i].angle;
            world.add(t);
        }
        for (double x : {175.0, 475.0, 625.0}) world.add(new Target(x, &world, 40));

        Tank* green = tanks[2];
        for (int step = 0; step < STEPS; step++) {
            for (const Press& p : presses)
                if (p.step == step) controls[p.player]->commands.push_back(p.command);
            // A shell from out of the picture lands beside the green tank.
            if (step == 100)
                world.add(new Explosion(green->x - 14, green->y + 4, 24, 7, 100, 90, 1, 1, 1, 1));
            world.collide();
            world.update(2);
        }

        EXPECT_EQ(world.countType(TYPE_TANK), 5);
        EXPECT_EQ(world.countType(TYPE_BULLET), 2) << "both shells still in flight";
        EXPECT_EQ(world.countType(TYPE_TRAIL), 2);
        EXPECT_EQ(world.countType(TYPE_SHIELD), 1);
        EXPECT_EQ(world.countType(TYPE_TARGET), 3);
        EXPECT_GE(world.countType(TYPE_CLOUD), 1);
        EXPECT_LT(green->health, 100);
        EXPECT_GT(green->health, 0);
        int texts = 0;
        for (Entity* e : allList(world)) texts += dynamic_cast<TextFloat*>(e) != nullptr;
        EXPECT_EQ(texts, 2) << "the green tank's damage and the yellow shield's cost";
        EXPECT_EQ(tanks[1]->health, 98);

        glClearColor(theme->backgroundColor[0], theme->backgroundColor[1], theme->backgroundColor[2], 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glLoadIdentity();
        world.draw();
        EXPECT_FALSE(test::saveScreenshot("tank_scene").empty());

        // Each hull shows its player's colour; the bars sit below the tanks.
        for (int i = 0; i < 5; i++) {
            Tank* t = tanks[i];
            SCOPED_TRACE(i);
            const float* c = players[i].color;
            int x = static_cast<int>(t->x), y = static_cast<int>(t->y);
            test::Rgb hull = test::pixelAt(x, y + 2);
            EXPECT_NEAR(hull.r, c[0] * 0.84 * 255, 40) << hull.r << " " << hull.g << " " << hull.b;
            EXPECT_NEAR(hull.g, c[1] * 0.84 * 255, 40) << hull.r << " " << hull.g << " " << hull.b;
            EXPECT_NEAR(hull.b, c[2] * 0.84 * 255, 40) << hull.r << " " << hull.g << " " << hull.b;
            if (i == 1) continue;  // the shield lies over the yellow tank's bar
            test::Rgb frame = test::pixelAt(x + 9, y + 10);
            EXPECT_LT(frame.r + frame.g + frame.b, 30) << "black end of the bar frame";
        }
        test::Rgb full = test::pixelAt(static_cast<int>(tanks[0]->x) + 7, static_cast<int>(tanks[0]->y) + 10);
        EXPECT_GT(full.g, 140) << "a full bar reaches its end";
        test::Rgb shortened = test::pixelAt(static_cast<int>(green->x) + 7, static_cast<int>(green->y) + 10);
        EXPECT_LT(shortened.r + shortened.g + shortened.b, 30) << "the damaged tank's bar is shorter";
    }
    test::releaseBattlefieldPictures();
    delete theme;
    EXPECT_TRUE(messages.messages().empty());
}

}  // namespace
