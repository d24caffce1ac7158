#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "framework/gl.h"
#include "framework/keyboard.h"
#include "framework/settings.h"
#include "menu/menu.h"
#include "menu/menu_option.h"
#include "support/menu_screen_test.h"
#include "support/screen_pixels.h"
#include "support/test_support.h"

namespace tumblast::test {

// What the test callbacks and recording entries saw, in order.
struct Activation {
    MenuOption* entry;
    int key;
};
extern std::vector<Activation> activations;
int recordActivation(MenuOption* entry, int key);

// A plain entry that notes where it is drawn: the model-view matrix at its draw.
class RecordingOption : public MenuOption {
public:
    explicit RecordingOption(const char* text = "Entry", double before = 15, double after = 15,
                             MenuOptionCallback callback = recordActivation)
        : MenuOption(text, before, after, callback) {}
    void draw(double x, double y) override {
        glGetFloatv(GL_MODELVIEW_MATRIX, matrix);
        draws++;
        MenuOption::draw(x, y);
    }
    // Where a point of the entry's own space lands on the buffer at its last draw.
    void place(float localX, float localY, float& screenX, float& screenY) const {
        screenX = matrix[0] * localX + matrix[4] * localY + matrix[12];
        screenY = matrix[1] * localX + matrix[5] * localY + matrix[13];
    }
    float matrix[16] = {};
    int draws = 0;
};

// Menu screens at cycle speed 2, with no activations recorded and the joystick count kept.
class MenuTest : public MenuScreenTest {
public:
    static void holdJoystickButton(bool held);

protected:
    void SetUp() override;
    void TearDown() override;

    int savedJoysticks = 0;
};

// The back buffer as last read, row 0 at the top.
class BackBuffer {
public:
    void clear(float r = 0, float g = 0, float b = 0);
    void read() { pixels = ScreenPixels(); }
    // Red, green, blue and alpha.
    const unsigned char* at(int x, int y) const { return pixels.rgba(x, y); }
    bool lit(int x, int y) const { return at(x, y)[0] + at(x, y)[1] + at(x, y)[2] > 0; }
    // The smallest box around every lit pixel; false when nothing is lit.
    bool litBox(int& left, int& top, int& right, int& bottom) const;
    ScreenPixels pixels;
};

}  // namespace tumblast::test
