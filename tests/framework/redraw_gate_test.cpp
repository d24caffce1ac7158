#include "framework/redraw_gate.h"

#include <gtest/gtest.h>

#include <string>

using namespace tumblast;

namespace {

// One frame: its look, its logic time in centiseconds, and whether it draws.
struct Frame {
    uint64_t look;
    double elapsed;
    bool draws;
};

struct GateCase {
    const char* name;
    std::vector<Frame> frames;
};

TEST(RedrawGate, DrawsChangesTwiceAndRestsOtherwiseWithARepairFrameEveryQuarterSecond) {
    const GateCase cases[] = {
        {"the first two frames draw, then the screen rests",
         {{7, 1, true}, {7, 1, true}, {7, 1, false}, {7, 1, false}}},
        {"a change draws at once and once more, for the other buffer",
         {{7, 1, true}, {7, 1, true}, {7, 1, false}, {8, 1, true}, {8, 1, true}, {8, 1, false}}},
        {"a change in the frame after a change starts its two frames again",
         {{7, 1, true}, {8, 1, true}, {9, 1, true}, {9, 1, true}, {9, 1, false}}},
        {"a change back to an earlier look is a change",
         {{7, 1, true}, {7, 1, true}, {8, 1, true}, {8, 1, true}, {7, 1, true}, {7, 1, true}, {7, 1, false}}},
        {"at rest, a frame every 25 centiseconds",
         {{7, 10, true}, {7, 10, true}, {7, 10, false}, {7, 10, false}, {7, 5, true}, {7, 10, false},
          {7, 10, false}, {7, 4, false}, {7, 1, true}}},
        {"a change restarts the quarter second",
         {{7, 10, true}, {7, 10, true}, {7, 20, false}, {8, 1, true}, {8, 1, true}, {8, 24, false}, {8, 1, true}}},
        {"a long frame at rest draws", {{7, 1, true}, {7, 1, true}, {7, 50, true}, {7, 1, false}}},
    };
    for (const GateCase& c : cases) {
        SCOPED_TRACE(c.name);
        RedrawGate gate;
        for (size_t i = 0; i < c.frames.size(); i++)
            EXPECT_EQ(gate.shouldDraw(c.frames[i].look, c.frames[i].elapsed), c.frames[i].draws) << "frame " << i;
    }
}

}  // namespace
