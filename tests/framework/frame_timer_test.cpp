#include "framework/frame_timer.h"
#include "framework/fps_counter.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

using namespace tumblast;
using tumblast::test::FakeClock;
using tumblast::test::TimedTicks;
using tumblast::test::tickOnTheRealClock;

namespace {

struct FrameCase {
    double frame;
    double step;
    int stepsLeft;
    double debt;
};

class FrameTimerTest : public testing::TestWithParam<FrameCase> {};

TEST_P(FrameTimerTest, SplitsOneFrameIntoSteps) {
    FakeClock clock;
    FrameTimer timer(0.01, 0.025, 2, false);
    timer.reset();
    clock.advanceSeconds(GetParam().frame);
    FakeClock::perRead = 500000;
    EXPECT_NEAR(timer.tick(), GetParam().step, 1e-9);
    EXPECT_EQ(timer.stepsLeft, GetParam().stepsLeft);
    EXPECT_NEAR(timer.waitDebt, GetParam().debt, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Frames, FrameTimerTest,
                         testing::Values(FrameCase{0.004, 0.01, 0, 0.006 - 0.0015},  // waited off below
                                         FrameCase{0.008, 0.01, 0, 0.002},
                                         FrameCase{0.01, 0.01, 0, 0},
                                         FrameCase{0.025, 0.025, 0, 0},
                                         FrameCase{0.04, 0.02, 1, 0},
                                         FrameCase{0.05, 0.025, 1, 0},  // not over the limit
                                         FrameCase{0.0500001, 0.024995, 1, 0},
                                         FrameCase{0.5, 0.024995, 1, 0}));

TEST(FrameTimer, WaitsOffTheDebtInSlicesOfOverAMillisecond) {
    FakeClock clock;
    FrameTimer timer(0.01, 0.025, 2, false);
    timer.reset();
    clock.advanceSeconds(0.004);
    FakeClock::perRead = 500000;  // 0.5 ms passes between reads while waiting
    int before = FakeClock::reads;
    timer.tick();
    // now, then 0.5, 1.0 (not over 1 ms) and 1.5 ms: one slice pays 1.5 ms.
    EXPECT_EQ(FakeClock::reads - before, 4);
    EXPECT_NEAR(timer.waitDebt, 0.0045, 1e-9);
    // The next frame is measured from the read that ended the wait.
    EXPECT_EQ(timer.last, FakeClock::now - FakeClock::perRead);
}

TEST(FrameTimer, ShortFramesPileUpDebtUntilItPassesFiveMilliseconds) {
    FakeClock clock;
    FrameTimer timer(0.01, 0.025, 2, false);
    timer.reset();
    for (double expected : {0.002, 0.004}) {
        clock.advanceSeconds(0.008);
        int before = FakeClock::reads;
        EXPECT_DOUBLE_EQ(timer.tick(), 0.01);
        EXPECT_EQ(FakeClock::reads - before, 1) << "no wait yet";
        EXPECT_NEAR(timer.waitDebt, expected, 1e-9);
    }
    clock.advanceSeconds(0.008);
    FakeClock::perRead = 2000000;
    timer.tick();
    EXPECT_LE(timer.waitDebt, 0.005);
}

TEST(FrameTimer, OvershootBecomesCreditAgainstLaterShortFrames) {
    FakeClock clock;
    FrameTimer timer(0.01, 0.025, 2, false);
    timer.reset();
    clock.advanceSeconds(0.004);  // owes 6 ms
    FakeClock::perRead = 8000000;  // but the first slice takes 8 ms
    timer.tick();
    EXPECT_NEAR(timer.waitDebt, -0.002, 1e-9);
    FakeClock::perRead = 0;
    FakeClock::now = timer.last;
    for (double expected : {0.0, 0.002, 0.004}) {
        clock.advanceSeconds(0.008);
        int before = FakeClock::reads;
        timer.tick();
        EXPECT_EQ(FakeClock::reads - before, 1);
        EXPECT_NEAR(timer.waitDebt, expected, 1e-9);
    }
}

// On the real clock a sleeping timer keeps its pace off the processor: a
// spinning one's thread works through all the time the machine gives it.
TEST(FrameTimer, ASleepingTimerKeepsItsPaceAtRest) {
    FrameTimer timer(0.01, 0.025, 2, true);
    TimedTicks ticks = tickOnTheRealClock(timer, 50);
    EXPECT_GT(ticks.wall, 0.49) << "50 frames of 10 ms, less the 5 ms still owed";
    EXPECT_LT(ticks.cpu, 0.2 * ticks.wall) << ticks.cpu << " s of processor time in " << ticks.wall << " s";
}

TEST(FrameTimer, ResetRestartsTheMeasureAndClearsDebtAndSteps) {
    FakeClock clock;
    FrameTimer timer(0.01, 0.025, 2, false);
    clock.advanceSeconds(0.008);
    timer.tick();
    clock.advanceSeconds(3.0);  // loading, before the loop starts
    timer.reset();
    EXPECT_EQ(timer.waitDebt, 0);
    EXPECT_EQ(timer.stepsLeft, 0);
    clock.advanceSeconds(0.02);
    EXPECT_NEAR(timer.tick(), 0.02, 1e-9);
}

TEST(FrameTimer, StepCountStandsAtMinusOneAfterTheLastStep) {
    FakeClock clock;
    FrameTimer timer(0.01, 0.025, 2, false);
    timer.reset();
    clock.advanceSeconds(0.04);
    timer.tick();
    int steps = 0;
    do {
        steps++;
    } while (timer.nextStep() > 0);
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(timer.stepsLeft, -1);
    clock.advanceSeconds(0.01);
    timer.tick();
    EXPECT_EQ(timer.stepsLeft, 0);
}

}  // namespace

namespace {

TEST(FpsCounter, CountsTheFramesOfTheLastSecond) {
    tumblast::test::FakeClock clock;
    tumblast::FpsCounter counter;
    for (int i = 0; i < 30; i++) {
        counter.frame();
        clock.advanceSeconds(0.05);
    }
    // Frames at 0 to 1.45 s; at 1.5 s the last second holds those from 0.5 s on.
    EXPECT_EQ(counter.fps(), 20);
    counter.reset();
    EXPECT_EQ(counter.fps(), 0);
}

}  // namespace
