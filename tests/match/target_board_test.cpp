#include "match/target_board.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/font.h"
#include "match/target_test_support.h"

using namespace tumblast;
using namespace tumblast::test;

namespace {

// The top right corner, where the board's three lines stand.
const int CORNER_X = 550, CORNER_W = 250, CORNER_H = 70;

int pixelsOffBoard(TargetBoard& board, const std::string& picture, const std::string& name) {
    clearTo(0, 0, 0);
    board.draw();
    return pixelsOffReference(REFERENCE_PICTURES "/" + picture + ".png", name, CORNER_X, 0, CORNER_W, CORNER_H);
}

// Against pictures known to read right: the lines right-aligned on x 790 from
// y 7 down, 18 apart, each over its shadow one pixel right and down.
TEST(TargetBoard, ShowsHitsShotsAndAccuracy) {
    ASSERT_NE(FontManager::instance()->getFont("wet"), nullptr);
    struct Case {
        int hits, shots;  // -1: as the board is made
        const char* picture;
    } cases[] = {
        {-1, -1, "target_board_0_0"},  // "Accuracy: 0.0%"
        {2, 3, "target_board_2_3"},    // "Accuracy: 66.7%"
        {1, 8, "target_board_1_8"},    // "Accuracy: 12.5%"
        {17, 17, "target_board_17_17"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        int hits = 0, shots = 0;
        TargetBoard b(hits, shots);
        if (c.hits >= 0) {
            hits = c.hits;
            shots = c.shots;
        }
        EXPECT_EQ(pixelsOffBoard(b, c.picture, c.picture), 0);
    }
    // One pixel to the side is seen.
    int hits = 17, shots = 17;
    TargetBoard b(hits, shots);
    b.x += 1;
    EXPECT_GT(pixelsOffBoard(b, "target_board_17_17", "target_board_moved"), 0);
}

}  // namespace
