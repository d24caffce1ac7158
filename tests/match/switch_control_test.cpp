/*
 * Drives the key, mouse and joystick switch controls through Allegro's input globals and checks
 * the command each poll returns. A press starts a charge, or a slow charge when delayed shooting
 * is on. Held polls add their dt to a held time. The release gives RaiseShield if the hold stayed
 * within the tap-speed threshold T, and Fire if it went beyond. Further tests check that each
 * switch answers only to its own input, that indexes out of range are never down, and that a new
 * control starts cleared.
 */
#include "match/switch_control.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "framework/settings.h"
#include "match/joy_control.h"
#include "match/key_control.h"
#include "match/mouse_control.h"
#include "support/test_support.h"

using namespace tumblast;

namespace {

using C = TankCommand;

// Every test starts with all switches up and the default options.
class SwitchTest : public testing::Test {
protected:
    // Allegro's key, mouse_b and joy globals outlive a test, so they are cleared at both ends.
    void SetUp() override {
        releaseAll();
    }
    void TearDown() override {
        releaseAll();
    }
    static void releaseAll() {
        std::memset(const_cast<char*>(key), 0, KEY_MAX);
        mouse_b = 0;
        for (int i = 0; i < MAX_JOYSTICKS; i++)
            for (int j = 0; j < MAX_JOYSTICK_BUTTONS; j++) joy[i].button[j].b = 0;
    }
    test::SettingsGuard savedSettings;
};

// One kind of switch, worked through Allegro's own input globals.
struct Rig {
    const char* name;
    std::function<SwitchControl*()> make;
    std::function<void(bool)> set;
};

// The mouse control watches mask 2 and its rig sets mouse_b to 2; the joystick control and its rig
// both use stick 1, button 5.
const std::vector<Rig> rigs = {
    {"key", [] { return new KeyControl(KEY_SPACE); }, [](bool down) { key[KEY_SPACE] = down; }},
    {"mouse", [] { return new MouseControl(2); }, [](bool down) { mouse_b = down ? 2 : 0; }},
    {"joystick", [] { return new JoyControl(1, 5); }, [](bool down) { joy[1].button[5].b = down; }},
};

struct Step {
    bool down;
    double dt;
    C expected;
    int tapSpeed = -1;  // set before this poll when not -1
};
// D and U build a step with the switch down or up. A tap value, when given, changes the tap speed
// before that poll.
Step D(double dt, C expected, int tap = -1) { return {true, dt, expected, tap}; }
Step U(double dt, C expected, int tap = -1) { return {false, dt, expected, tap}; }

struct Case {
    const char* name;
    int tapSpeed, slowShoot;
    std::vector<Step> steps;
};

// The cases pin down T as 30, 45, 60 and 75 for tap speeds 0 to 3; a hold of exactly T is a tap,
// and a hold 0.5 longer fires. With delayed shooting, the press gives StartSlowCharge and held
// polls past T give StartCharge. The threshold is read at the poll, so a tap speed changed
// mid-hold decides the release.
const std::vector<Case> cases = {
    // Neither the press step nor the release step adds to the held time: 10 + 20 is exactly T.
    {"a hold of exactly T is a tap", 0, 0, {D(10, C::StartCharge), D(10, C::None), D(20, C::None), U(5, C::RaiseShield)}},
    {"a longer hold fires", 0, 0, {D(1, C::StartCharge), D(30.5, C::None), U(1, C::Fire)}},
    {"Long threshold", 1, 0,
     {D(0, C::StartCharge), D(45, C::None), U(0, C::RaiseShield), D(0, C::StartCharge), D(45.5, C::None),
      U(0, C::Fire)}},
    {"Longer threshold", 2, 0,
     {D(0, C::StartCharge), D(60, C::None), U(0, C::RaiseShield), D(0, C::StartCharge), D(60.5, C::None),
      U(0, C::Fire)}},
    {"Longest threshold", 3, 0,
     {D(0, C::StartCharge), D(75, C::None), U(0, C::RaiseShield), D(0, C::StartCharge), D(75.5, C::None),
      U(0, C::Fire)}},
    {"a long hold starts the charge once", 0, 0,
     {D(2, C::StartCharge), D(20, C::None), D(20, C::None), D(20, C::None), U(2, C::Fire), U(2, C::None)}},
    {"switch up all along", 0, 0, {U(1, C::None), U(50, C::None), U(0, C::None)}},
    {"a press after idle polls", 0, 0, {U(10, C::None), U(10, C::None), D(10, C::StartCharge), U(10, C::RaiseShield)}},
    {"delayed shooting turns into a charge beyond T", 0, 1,
     {D(5, C::StartSlowCharge), D(20, C::None), D(10, C::None), D(0.5, C::StartCharge), D(10, C::StartCharge),
      U(0, C::Fire)}},
    {"delayed shooting, a tap", 1, 1, {D(5, C::StartSlowCharge), D(45, C::None), U(9, C::RaiseShield)}},
    {"tap_speed raised during a hold", 0, 0, {D(0, C::StartCharge), D(40, C::None), U(0, C::RaiseShield, 1)}},
    {"tap_speed lowered during a hold", 3, 0, {D(0, C::StartCharge), D(40, C::None), U(0, C::Fire, 0)}},
    {"tap_speed lowered during a delayed hold", 1, 1,
     {D(0, C::StartSlowCharge), D(40, C::None), D(0, C::StartCharge, 0), U(0, C::Fire)}},
};

TEST_F(SwitchTest, EdgesAndThresholdsForEverySwitch) {
    for (const Rig& rig : rigs) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(rig.name) + ": " + c.name);
            // The settings go in before the control is made, so they hold from its first poll.
            settings[SETTING_TAP_SPEED] = c.tapSpeed;
            settings[SETTING_SLOW_SHOOT] = c.slowShoot;
            std::unique_ptr<TankControl> control(rig.make());
            for (size_t i = 0; i < c.steps.size(); i++) {
                const Step& s = c.steps[i];
                if (s.tapSpeed >= 0) settings[SETTING_TAP_SPEED] = s.tapSpeed;
                rig.set(s.down);
                // isReady follows the switch at every step, whatever command the poll returns.
                EXPECT_EQ(control->isReady(), s.down) << "step " << i;
                EXPECT_EQ(static_cast<int>(control->poll(s.dt)), static_cast<int>(s.expected)) << "step " << i;
            }
            // All cases run within one test, so the switch is released here; otherwise the next
            // case's control would start with it down.
            rig.set(false);
        }
    }
}

TEST_F(SwitchTest, ASwitchAnswersOnlyToItsOwnInput) {
    KeyControl keyControl(KEY_SPACE);
    MouseControl mouseControl(1 | 2);  // captured with left and right down together
    JoyControl joyControl(1, 5);
    struct Probe {
        const char* name;
        std::function<void()> press;
        bool keyDown, mouseDown, joyDown;
    };
    // The mouse mask 1 | 2 answers to either button alone but not to the middle button (4).
    const Probe probes[] = {
        {"space", [] { key[KEY_SPACE] = 1; }, true, false, false},
        {"another key", [] { key[KEY_ENTER] = 1; }, false, false, false},
        {"left button alone", [] { mouse_b = 1; }, false, true, false},
        {"right button alone", [] { mouse_b = 2; }, false, true, false},
        {"middle button", [] { mouse_b = 4; }, false, false, false},
        {"the joystick's button", [] { joy[1].button[5].b = 1; }, false, false, true},
        {"that button on another joystick", [] { joy[0].button[5].b = 1; }, false, false, false},
        {"another button of that joystick", [] { joy[1].button[4].b = 1; }, false, false, false},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.name);
        releaseAll();
        p.press();
        EXPECT_EQ(keyControl.isDown(), p.keyDown);
        EXPECT_EQ(mouseControl.isDown(), p.mouseDown);
        EXPECT_EQ(joyControl.isDown(), p.joyDown);
        EXPECT_EQ(mouseControl.isReady(), p.mouseDown);
    }
}

TEST_F(SwitchTest, SwitchesOutOfRangeAreNeverDown) {
    // Every key and button is held, so only an index that is properly rejected can read as up.
    std::memset(const_cast<char*>(key), 1, KEY_MAX);
    for (int i = 0; i < MAX_JOYSTICKS; i++)
        for (int j = 0; j < MAX_JOYSTICK_BUTTONS; j++) joy[i].button[j].b = 1;
    EXPECT_FALSE(KeyControl(-1).isDown());
    EXPECT_FALSE(KeyControl(KEY_MAX).isDown());
    EXPECT_FALSE(JoyControl(MAX_JOYSTICKS, 0).isDown());
    EXPECT_FALSE(JoyControl(0, MAX_JOYSTICK_BUTTONS).isDown());
    EXPECT_FALSE(JoyControl(-1, -1).isDown());
    // The last valid stick and button still read down, so the upper bounds reject exactly the
    // first index past each array.
    EXPECT_TRUE(JoyControl(MAX_JOYSTICKS - 1, MAX_JOYSTICK_BUTTONS - 1).isDown());
}

TEST_F(SwitchTest, ControlsStartUpAndWithoutATank) {
    KeyControl k(KEY_A);
    MouseControl m(1);
    JoyControl j(0, 0);
    for (SwitchControl* c : {static_cast<SwitchControl*>(&k), static_cast<SwitchControl*>(&m),
                             static_cast<SwitchControl*>(&j)}) {
        EXPECT_EQ(c->tank, nullptr);
        EXPECT_FALSE(c->wasDown);
        EXPECT_EQ(c->heldTime, 0);
    }
    EXPECT_EQ(k.scancode, KEY_A);
    EXPECT_EQ(m.buttonMask, 1);
    EXPECT_EQ(j.stick, 0);
    EXPECT_EQ(j.button, 0);
}

// Set by WatchedKey's destructor and reset by the test before it deletes.
bool destroyed = false;
struct WatchedKey : KeyControl {
    WatchedKey() : KeyControl(KEY_A) {}
    ~WatchedKey() override { destroyed = true; }
};

TEST_F(SwitchTest, DeletingThroughTheInterfaceRunsTheControlsDestructor) {
    destroyed = false;
    TankControl* control = new WatchedKey;
    // Deleting through a TankControl pointer must reach the most derived destructor.
    delete control;
    EXPECT_TRUE(destroyed);
}

}  // namespace
