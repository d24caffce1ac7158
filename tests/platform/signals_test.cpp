// The test program's start-up installed the game's quit handlers.
#include "platform/signals.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <csignal>

#include "framework/quit_request.h"

using namespace tumblast;

namespace {

TEST(QuitSignals, EachOnlyAsksTheGameToQuit) {
    for (int number : {SIGTERM, SIGINT, SIGQUIT, SIGHUP}) {
        clearQuitRequest();
        ASSERT_FALSE(quitSignalled());
        std::raise(number);
        EXPECT_TRUE(quitSignalled()) << "signal " << number;
        EXPECT_TRUE(quitRequested()) << "signal " << number;
        clearQuitRequest();
        EXPECT_FALSE(quitRequested()) << "signal " << number;
    }
    // The game goes on: Allegro's timer still runs behind rest.
    rest(20);
}

}  // namespace
