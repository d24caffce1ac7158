#include "match/target_board.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/font.h"
#include "match/target_test_support.h"

using namespace tumblast;
using namespace tumblast::test;

namespace {

TEST(TargetBoard, StandsAtTheTopRightWithNoCounts) {
    TargetBoard b;
    EXPECT_EQ(b.x, 790);
    EXPECT_EQ(b.y, 7);
    EXPECT_EQ(b.hits, 0);
    EXPECT_EQ(b.shots, 0);
    EXPECT_EQ(b.getDrawDepth(), 1);
    EXPECT_EQ(b.getUpdateOrder(), -1);
    EXPECT_EQ(b.getSlideFactor(), -0.4);
    EXPECT_EQ(b.getType(), TYPE_NONE);
    EXPECT_EQ(b.getProbeOrder(), -1);
    EXPECT_FALSE(b.isSolid());
}

// The three lines as they should read, right-aligned under each other with
// their shadows.
ScreenPixels expectedBoard(const std::vector<const char*>& lines) {
    clearTo(0, 0, 0);
    tumblast::Font* wet = FontManager::instance()->getFont("wet");
    wet->setScale(0.4, 0.4);
    for (size_t i = 0; i < lines.size(); i++) {
        wet->drawTextColored(791, 7 + 18 * i + 1, 1, 0, 0, 0, 0.4f, 0.6f, lines[i]);
        wet->drawTextColored(790, 7 + 18 * i, 1, 0, 1, 1, 1, 0.6f, lines[i]);
    }
    return backBuffer();
}

TEST(TargetBoard, ShowsHitsShotsAndAccuracy) {
    ASSERT_NE(FontManager::instance()->getFont("wet"), nullptr);
    struct Case {
        int hits, shots;
        std::vector<const char*> lines;
    } cases[] = {
        {0, 0, {"Hits: 0", "Shots fired: 0", "Accuracy: 0.0%"}},
        {2, 3, {"Hits: 2", "Shots fired: 3", "Accuracy: 66.7%"}},
        {1, 8, {"Hits: 1", "Shots fired: 8", "Accuracy: 12.5%"}},
        {17, 17, {"Hits: 17", "Shots fired: 17", "Accuracy: 100.0%"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines[2]);
        TargetBoard b;
        b.hits = c.hits;
        b.shots = c.shots;
        clearTo(0, 0, 0);
        b.draw();
        ScreenPixels drawn = backBuffer();
        EXPECT_FALSE(drawnBox().empty());
        EXPECT_TRUE(drawn == expectedBoard(c.lines));
    }
    // A wrong text would not match.
    TargetBoard b;
    b.hits = 2;
    b.shots = 3;
    clearTo(0, 0, 0);
    b.draw();
    ScreenPixels drawn = backBuffer();
    EXPECT_FALSE(drawn == expectedBoard({"Hits: 2", "Shots fired: 3", "Accuracy: 66.6%"}));
}

}  // namespace
