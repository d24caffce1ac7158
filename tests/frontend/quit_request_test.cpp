// A quit request (SIGTERM, SIGINT) ends the splash, the fades and the menu loop within a few frames.
#include <gtest/gtest.h>

#include "framework/fade.h"
#include "framework/quit_request.h"
#include "frontend/main_menu.h"
#include "frontend/splash_screen.h"
#include "frontend_test.h"
#include "support/test_support.h"

using namespace tumblast;
using namespace tumblast::test;

namespace {

class FrontendQuitTest : public FrontendTest {
protected:
    void SetUp() override {
        FrontendTest::SetUp();
        FakeClock::perRead = 10000000;  // 100 frames a second
    }
    FakeClock clock;
};

TEST_F(FrontendQuitTest, EachScreenEndsWithinAFewFramesWhereverTheRequestComes) {
    // In a blank lead-in or a fade, and with a page or the menu shown.
    for (int at : {3, 150, 400}) {
        SplashScreen splash;
        EXPECT_TRUE(endsSoonAfterQuitRequest(at, [&] { splash.play(); })) << "splash, read " << at;
        MainMenu menu;
        EXPECT_TRUE(endsSoonAfterQuitRequest(at, [&] { menu.run(); })) << "menu loop, read " << at;
    }
    EXPECT_TRUE(endsSoonAfterQuitRequest(3, [] { fadeClearColor(1, 1, 1, 1, 1000); }));
}

}  // namespace
