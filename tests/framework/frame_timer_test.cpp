#include "framework/frame_timer.h"
#include "framework/fps_counter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_support.h"

using namespace tumblast;
using tumblast::test::FakeClock;
using tumblast::test::TimedRun;
using tumblast::test::timeOnTheRealClock;

namespace {

const int64_t READ = 10000;  // each read of the fake clock takes 10 us
const double OWED = 0.005;    // what a hold leaves owed at most
// How far past that a hold may go, besides its sleep's lateness: the debt is
// paid in slices of over a millisecond, and a late slice's time is made up later.
const double OVERSHOOT = 0.002;

// How a timer waits off its debt, and how late its sleeps wake.
struct Wait {
    const char* name;
    bool sleeps;
    int64_t lateness;
};
const Wait WAITS[] = {
    {"spins", false, 0},
    {"sleeps, waking on time", true, 0},
    {"sleeps, waking 0.3 ms late", true, 300000},
    {"sleeps, waking 8 ms late", true, 8000000},  // a loaded machine
};

// One frame as the timer made it: the steps it handed out, how long the frame
// lasted from the end of one tick to the end of the next, and how it was held.
struct Frame {
    double step;
    int steps;      // logic steps of the frame, the first included
    double length;  // seconds
    double owed;    // game time handed out so far less the real time passed, as the tick began
    double after;   // the same as the tick ended, which the next frame is measured from
    double awake;   // of the tick, the time not slept
    int64_t slept;  // nanoseconds
};

// Frames that each take the given seconds before their tick, the tick's own
// first read of the clock included.
std::vector<Frame> timeFrames(const Wait& wait, const std::vector<double>& work) {
    FakeClock clock;
    FakeClock::perRead = READ;
    FakeClock::lateness = wait.lateness;
    FrameTimer timer(0.01, 0.025, 2, wait.sleeps);
    int64_t start = FakeClock::now;
    timer.reset();
    int64_t previousEnd = FakeClock::now;
    double handedOut = 0;
    std::vector<Frame> frames;
    for (double w : work) {
        clock.advanceSeconds(w);
        FakeClock::now -= READ;
        int64_t begin = FakeClock::now, sleptBefore = FakeClock::slept;
        Frame f;
        f.step = timer.tick();
        int64_t end = FakeClock::now;
        f.steps = 1;
        while (timer.nextStep() > 0) f.steps++;
        handedOut += f.step * f.steps;
        f.length = (end - previousEnd) / 1e9;
        f.owed = handedOut - (begin - start) / 1e9;
        f.after = handedOut - (end - READ - start) / 1e9;
        f.slept = FakeClock::slept - sleptBefore;
        f.awake = (end - begin - f.slept) / 1e9;
        previousEnd = end;
        frames.push_back(f);
    }
    return frames;
}

struct FrameCase {
    double frame;
    double step;
    int steps;
};

void PrintTo(const FrameCase& c, std::ostream* os) { *os << "frames of " << c.frame << " s"; }

class FrameTimerTest : public testing::TestWithParam<FrameCase> {};

// A frame that ends owing no more than 5 ms goes on at once; one that owes
// more is held until no more than 5 ms is owed, and not much past that. A
// sleeping timer sleeps through the hold, a spinning one never sleeps.
TEST_P(FrameTimerTest, SplitsEachFrameIntoStepsAndHoldsShortOnes) {
    const FrameCase& c = GetParam();
    for (const Wait& wait : WAITS) {
        SCOPED_TRACE(wait.name);
        std::vector<Frame> frames = timeFrames(wait, std::vector<double>(40, c.frame));
        bool failedBefore = HasFailure();
        for (size_t i = 0; i < frames.size() && HasFailure() == failedBefore; i++) {
            SCOPED_TRACE("frame " + std::to_string(i + 1));
            const Frame& f = frames[i];
            EXPECT_NEAR(f.step, c.step, 1e-9);
            EXPECT_EQ(f.steps, c.steps);
            bool held = f.length > c.frame + 1e-9;
            if (!held) {
                EXPECT_LE(f.owed, OWED + 1e-9) << "not held";
            } else {
                EXPECT_GT(f.owed, OWED - 1e-9) << "held";
                EXPECT_LE(f.after, OWED + 1e-9) << "held, owing " << f.owed;
                EXPECT_GE(f.after, OWED - OVERSHOOT - wait.lateness / 1e9 - 1e-8) << "held, owing " << f.owed;
            }
            if (wait.sleeps)
                EXPECT_LT(f.awake, 0.0001) << "a hold is slept";
            else
                EXPECT_EQ(f.slept, 0) << "a hold is spun";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Frames, FrameTimerTest,
                         testing::Values(FrameCase{0.0005, 0.01, 1}, FrameCase{0.004, 0.01, 1},
                                         FrameCase{0.008, 0.01, 1},  // held from the third frame on
                                         FrameCase{0.0095, 0.01, 1}, FrameCase{0.01, 0.01, 1},
                                         FrameCase{0.025, 0.025, 1}, FrameCase{0.04, 0.02, 2},
                                         FrameCase{0.05, 0.025, 2},  // not over the limit
                                         FrameCase{0.0500001, 0.024995, 2}, FrameCase{0.5, 0.024995, 2}),
                         [](const testing::TestParamInfo<FrameCase>& info) {
                             return std::to_string(static_cast<int64_t>(info.param.frame * 1e9 + 0.5)) + "ns";
                         });

// A sleep that wakes 8 ms late overshoots what was owed past 5 ms: the credit
// lets the following short frames go on at once until more than 5 ms is owed again.
TEST(FrameTimer, OvershootBecomesCreditAgainstLaterShortFrames) {
    std::vector<Frame> frames = timeFrames({"", true, 8000000}, {0.004, 0.007, 0.007, 0.007, 0.007});
    EXPECT_LT(frames[0].after, -0.002) << "held owing 6 ms, until 8 ms past 5 ms owed";
    for (int i : {1, 2}) EXPECT_NEAR(frames[i].length, 0.007, 1e-9) << "frame " << i + 1 << ", owing " << frames[i].owed;
    EXPECT_TRUE(frames[3].length > 0.008 || frames[4].length > 0.008) << "held again";
}

// On the real clock a sleeping timer keeps its pace off the processor: a
// spinning one's thread works through all the time the machine gives it.
TEST(FrameTimer, ASleepingTimerKeepsItsPaceAtRest) {
    FrameTimer timer(0.01, 0.025, 2, true);
    TimedRun ticks = timeOnTheRealClock([&] {
        timer.reset();
        for (int i = 0; i < 50; i++) timer.tick();
    });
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
