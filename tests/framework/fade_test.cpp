/*
 * Drives fadeClearColor with a fake clock whose reads stand in for frames. A hook on each read
 * records the GL clear colour, so the test sees what every frame cleared to. A zero or negative
 * duration must set the colour without reading the clock.
 */
#include "framework/fade.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/gl.h"
#include "support/screen_pixels.h"
#include "support/test_support.h"

using namespace tumblast;
using tumblast::test::FakeClock;

namespace {

// Filled by recordClearColor on each clock read and cleared before each fade.
std::vector<std::vector<float>> seenColors;

// Every frame reads the clock once, right after the previous frame's clear.
void recordClearColor() {
    float c[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, c);
    seenColors.push_back({c[0], c[1], c[2], c[3]});
}

TEST(Fade, StepsTheClearColourEvenlyAndEndsOnTheTarget) {
    FakeClock clock;
    FakeClock::perRead = 10000000;  // a steady 100 frames per second
    currentClearColor = {0, 0, 0, 1};
    seenColors.clear();
    FakeClock::onRead = recordClearColor;
    // With 10 ms per read, a fade of 15 frames gives 2 reads before the first frame plus 15, so 17
    // entries, or 18 if rounding adds a frame.
    fadeClearColor(0.6f, 0.3f, 0.9f, 1, 15);
    FakeClock::onRead = nullptr;

    // Reads: constructor, reset, then one per frame. A frame's colour shows at the next read.
    ASSERT_GE(seenColors.size(), 17u);
    ASSERT_LE(seenColors.size(), 18u) << "rounding may add one frame";
    // Frame f's colour is recorded at index f + 2; for example, frame 5 expects red 0.6 * 5 / 15 =
    // 0.2. The last entries are left to the end-colour checks, since rounding may shift them.
    for (size_t frame = 1; frame + 3 < seenColors.size(); frame++) {
        float t = frame / 15.0f;
        const std::vector<float>& c = seenColors[frame + 2];
        EXPECT_NEAR(c[0], 0.6f * t, 1e-4) << "frame " << frame;
        EXPECT_NEAR(c[1], 0.3f * t, 1e-4);
        EXPECT_NEAR(c[2], 0.9f * t, 1e-4);
        EXPECT_FLOAT_EQ(c[3], 1);
    }
    float end[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, end);
    EXPECT_FLOAT_EQ(end[0], 0.6f);
    EXPECT_FLOAT_EQ(end[1], 0.3f);
    EXPECT_FLOAT_EQ(end[2], 0.9f);
    EXPECT_FLOAT_EQ(currentClearColor.r, 0.6f);

    // The screen's next frame clears to the target.
    glClear(GL_COLOR_BUFFER_BIT);
    // The target in bytes is 0.6 * 255 = 153, 0.3 * 255 = 76.5 and 0.9 * 255 = 229.5, so each
    // channel is allowed to be 1 off.
    test::Rgb pixel = test::pixelAt(400, 299);
    EXPECT_NEAR(pixel.r, 153, 1);
    EXPECT_NEAR(pixel.g, 76, 1);
    EXPECT_NEAR(pixel.b, 229, 1);
}

TEST(Fade, NoDurationSetsTheColourAtOnce) {
    FakeClock clock;
    for (double duration : {0.0, -5.0}) {
        currentClearColor = {0, 0, 0, 1};
        int before = FakeClock::reads;
        fadeClearColor(0.2f, 0.4f, 0.6f, 0.5f, duration);
        EXPECT_EQ(FakeClock::reads, before) << "no frame is shown";
        float c[4];
        glGetFloatv(GL_COLOR_CLEAR_VALUE, c);
        EXPECT_FLOAT_EQ(c[0], 0.2f);
        EXPECT_FLOAT_EQ(c[2], 0.6f);
        // The clear colour's alpha is forced to 1, while currentClearColor keeps the requested
        // 0.5.
        EXPECT_FLOAT_EQ(c[3], 1) << "the clear colour is always opaque";
        EXPECT_FLOAT_EQ(currentClearColor.a, 0.5f);
    }
}

}  // namespace
