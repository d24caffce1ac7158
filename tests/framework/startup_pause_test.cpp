// The start-up's pause after the display mode is set, timed from the moment
// the real set_gfx_mode succeeds: this program's own set_gfx_mode stands in
// front of Allegro's and notes when it returns.
#include <allegro.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <chrono>

#include "support/test_support.h"

namespace {
std::chrono::steady_clock::time_point modeSet;
bool modeWasSet = false;
}  // namespace

extern "C" int set_gfx_mode(int card, int w, int h, int v_w, int v_h) {
    using Real = int (*)(int, int, int, int, int);
    static Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "set_gfx_mode"));
    int result = real(card, w, h, v_w, v_h);
    if (result == 0 && !modeWasSet) {  // the start-up's mode
        modeSet = std::chrono::steady_clock::now();
        modeWasSet = true;
    }
    return result;
}

TEST(Startup, PausesHalfASecondAfterTheModeIsSet) {
    ASSERT_TRUE(modeWasSet);
    std::chrono::duration<double> afterMode = tumblast::test::startupFinished - modeSet;
    EXPECT_GE(afterMode.count(), 0.5);
}
