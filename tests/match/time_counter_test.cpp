#include "match/time_counter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "battlefield/world.h"
#include "framework/font.h"
#include "match/target_test_support.h"
#include "match/target_board.h"

using namespace tumblast;
using namespace tumblast::test;

namespace {

Box drawnBoxOf(Entity& e) {
    clearTo(0, 0, 0);
    e.draw();
    return drawnBox();
}

// How many pixels of the block around the counter's place (x, y) differ from
// the picture known to be right.
int pixelsOffNumber(TimeCounter& counter, const std::string& picture, int x, int y, int half = 50) {
    clearTo(0, 0, 0);
    counter.draw();
    return pixelsOffReference(REFERENCE_PICTURES "/" + picture + ".png", picture, std::max(0, x - half),
                              std::max(0, y - half), 2 * half, 2 * half);
}

// Against pictures known to be right: the number in (1, 1, 1, 0.4) centred on
// its place, over its shadow in (0, 0, 0.4, 0.4) two pixels right and down.
TEST(TimeCounter, ANewCounterShowsItsSecondsInTheCornerWithoutAPulse) {
    ASSERT_NE(FontManager::instance()->getFont("wet"), nullptr);
    TimeCounter c(1500, 2);
    EXPECT_EQ(pixelsOffNumber(c, "time_counter_new", 24, 20), 0) << "15 at (24, 20) at scale 0.6";
}

TEST(TimeCounter, CountsRealTimeOutOfGameTime) {
    TimeCounter c(6000, 2.5);
    c.update(5);
    c.update(2.5);
    EXPECT_DOUBLE_EQ(c.elapsed, 3);
}

TEST(TimeCounter, ShowsTheWholeSecondsLeftRoundedUp) {
    ASSERT_NE(FontManager::instance()->getFont("wet"), nullptr);
    struct Case {
        double total, elapsed;
        const char* shown;  // null: nothing drawn
    } cases[] = {
        {60000, 0, "600"}, {60001, 0, nullptr}, {1030, 0, "11"}, {1500, 1480, "1"},
        {1500, 1500, "0"}, {1500, 1700, "0"},   {100000, 99000, "10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.total) + " - " + std::to_string(c.elapsed));
        TimeCounter counter(c.total, 1);
        counter.elapsed = c.elapsed;
        counter.lastShown = 1000;
        counter.pulse = 1;  // what a drop would raise, undone for the picture
        if (!c.shown) {
            double pulseBefore = counter.pulse;
            clearTo(0, 0, 0);
            counter.draw();
            EXPECT_EQ(drawnBox(), Box());
            EXPECT_EQ(counter.lastShown, 1000) << "nothing shown, nothing noted";
            EXPECT_EQ(counter.pulse, pulseBefore);
            continue;
        }
        // At scale 1.3 x 0.6: a drop pulses.
        EXPECT_EQ(pixelsOffNumber(counter, std::string("time_counter_") + c.shown, 24, 20), 0);
        EXPECT_EQ(counter.lastShown, std::stoi(c.shown));
        EXPECT_EQ(counter.pulse, 1.3);
    }
}

// Sound tests run in a process of their own (tests/CMakeLists.txt).
TEST(SoundTimeCounter, DingsOnTheDropsToTheLastFiveSecondsAndPulsesOnEveryDrop) {
    MessageRecorder messages;
    SoundWatch sound;
    TimeCounter c(800, 1);
    c.draw();
    EXPECT_EQ(c.lastShown, 8);
    EXPECT_EQ(c.pulse, 1) << "the first draw does not pulse";
    EXPECT_EQ(SoundWatch::count(SoundWatch::DING_HZ), 0);

    std::vector<int> dingsAt;
    for (int step = 0; step < 900; step++) {
        int before = c.lastShown;
        c.update(1);
        SoundWatch::clear();
        c.draw();
        if (c.lastShown < before) {
            EXPECT_NEAR(c.pulse, 1.3, 1e-12) << "the drop to " << c.lastShown;
            if (SoundWatch::count(SoundWatch::DING_HZ)) dingsAt.push_back(c.lastShown);
        } else {
            EXPECT_EQ(SoundWatch::effects().size(), 0u);
        }
    }
    EXPECT_EQ(dingsAt, (std::vector<int>{5, 4, 3, 2, 1}));
    EXPECT_EQ(c.lastShown, 0);

    // Every ding: pan 128 (seen as the library's centre), half rate, full volume.
    SoundWatch::clear();
    TimeCounter d(250, 1);
    d.lastShown = 4;
    d.draw();
    EXPECT_EQ(SoundWatch::effects(), (std::vector<SoundWatch::Effect>{{SoundWatch::DING_HZ, 255}}));

    // A bonus that lifts the number neither dings nor pulses.
    SoundWatch::clear();
    d.pulse = 1;
    d.total += 400;
    d.draw();
    EXPECT_EQ(d.lastShown, 7);
    EXPECT_EQ(d.pulse, 1);
    EXPECT_TRUE(SoundWatch::effects().empty());
}

// How tall, and how many pixels, the counter draws now.
struct Drawn {
    int height, pixels;
};
Drawn drawnNow(TimeCounter& c) {
    clearTo(0, 0, 0);
    c.draw();
    ScreenPixels screen;
    Drawn d{0, 0};
    Box box = screen.boxNot({0, 0, 0});
    d.height = box.bottom - box.top + 1;
    for (int y = box.top; y <= box.bottom; y++)
        for (int x = box.left; x <= box.right; x++) {
            Rgb p = screen.at(x, y);
            d.pixels += p.r || p.g || p.b;
        }
    return d;
}

// A drop of the shown number draws it 1.3 times as large; it shrinks back
// within 7.5 centiseconds of game time, in steps of any size, and is not
// raised back afterwards: with steps that take it past its size it rests that
// little smaller.
TEST(TimeCounter, ADropPulsesTheNumberWhichShrinksBackWithinAFewCentiseconds) {
    ASSERT_NE(FontManager::instance()->getFont("wet"), nullptr);
    TimeCounter fresh(1000, 1);
    fresh.update(800);  // "2" at the top centre, at its largest
    Drawn unpulsed = drawnNow(fresh);  // a first draw does not pulse
    struct Case {
        double step;
        bool restsSmaller;
    } cases[] = {{0.5, false}, {2.5, false}, {1.1, true}, {2.0, true}, {3.0, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE("steps of " + std::to_string(k.step));
        TimeCounter c(1000, 1);
        c.update(700);
        drawnNow(c);  // 3
        c.update(100);
        Drawn pulsed = drawnNow(c);  // 2
        EXPECT_NEAR(pulsed.height, 1.3 * unpulsed.height, 2);
        Drawn last = pulsed;
        for (int i = 1; i * k.step <= 20 + 1e-9; i++) {
            double t = i * k.step;
            SCOPED_TRACE("after " + std::to_string(t) + " centiseconds");
            c.update(k.step);
            Drawn d = drawnNow(c);
            EXPECT_LE(d.height, last.height) << "shrinking";
            if (t <= 5) {
                EXPECT_GT(d.height, unpulsed.height) << "still pulsing";
            }
            if (t >= 7.5 - 1e-9) {
                EXPECT_LE(d.height, unpulsed.height) << "at rest";
                if (k.restsSmaller) {
                    EXPECT_LT(d.pixels, unpulsed.pixels);
                }
            }
            if (t - k.step >= 7.5 - 1e-9) {
                EXPECT_EQ(d.pixels, last.pixels) << "stays at rest";
            }
            last = d;
        }
    }
}

TEST(TimeCounter, MovesToTheTopCentreForTheLastSecondsAndBackOnABonus) {
    TimeCounter c(1000, 1);
    c.update(449);
    EXPECT_EQ(c.emphasis, 0);
    EXPECT_EQ(c.x, 24);
    c.update(1);  // 5.5 s left
    EXPECT_EQ(c.emphasis, 0);
    c.update(25);  // 5.25 s left
    EXPECT_DOUBLE_EQ(c.emphasis, 0.5);
    EXPECT_DOUBLE_EQ(c.x, 212);
    EXPECT_DOUBLE_EQ(c.y, 60);
    EXPECT_DOUBLE_EQ(c.scale, 0.95);
    c.update(100);  // 4.25 s left: held at the top centre
    EXPECT_EQ(c.emphasis, 1);
    EXPECT_DOUBLE_EQ(c.x, 400);
    EXPECT_DOUBLE_EQ(c.y, 100);
    EXPECT_DOUBLE_EQ(c.scale, 1.3);

    c.total += 400;  // 8.25 s left
    c.update(10);
    EXPECT_DOUBLE_EQ(c.emphasis, 0.8);
    for (int i = 0; i < 3; i++) c.update(10);
    EXPECT_NEAR(c.emphasis, 0.2, 1e-12);
    c.update(20);
    EXPECT_EQ(c.emphasis, 0) << "not below 0";
    EXPECT_EQ(c.x, 24);
    EXPECT_EQ(c.y, 20);
    EXPECT_EQ(c.scale, 0.6);
}

TEST(TimeCounter, DrawsAtTheTopCentreLargerAtTheEnd) {
    TimeCounter c(1000, 1);
    c.update(800);  // 2 s left
    c.lastShown = 2;
    EXPECT_EQ(pixelsOffNumber(c, "time_counter_end", 400, 100, 80), 0) << "2 at (400, 100) at scale 1.3";
}

TEST(TimeCounter, DrawsOnTheWholePixelsOfItsPlace) {
    TimeCounter c(1000, 1);
    c.update(465);  // emphasis 0.3: x 136.8, y 44
    c.lastShown = 6;
    ASSERT_DOUBLE_EQ(c.x, 136.8);
    clearTo(0, 0, 0);
    c.draw();
    ScreenPixels atPlace = backBuffer();
    c.x = 136;
    clearTo(0, 0, 0);
    c.draw();
    EXPECT_TRUE(backBuffer() == atPlace) << "the fraction is dropped";
    c.x = 137;
    clearTo(0, 0, 0);
    c.draw();
    EXPECT_FALSE(backBuffer() == atPlace);
}

// The board (depth 1) is drawn over the counter (depth 5), whichever joined the World first.
TEST(TimeCounterAndBoard, TheBoardIsDrawnOverTheCounter) {
    TimeCounter* counter = new TimeCounter(1500, 1);
    int hits = 0, shots = 0;
    TargetBoard& board = *new TargetBoard(hits, shots);
    counter->x = 740;
    counter->y = 30;
    clearTo(0, 0, 0);
    counter->draw();
    board.draw();
    ScreenPixels boardOver = backBuffer();
    clearTo(0, 0, 0);
    board.draw();
    counter->draw();
    ASSERT_FALSE(backBuffer() == boardOver) << "the two overlap";

    World world;
    world.add(&board);
    world.add(counter);
    clearTo(0, 0, 0);
    world.draw();
    EXPECT_TRUE(backBuffer() == boardOver);
}

// Both displays move up by 0.4 of the slide, while the field moves down.
TEST(TimeCounterAndBoard, HalfwayThroughASlideBothAre120PixelsHigher) {
    World world;
    TimeCounter* counter = new TimeCounter(2000, 1);
    int hits = 0, shots = 0;
    TargetBoard& board = *new TargetBoard(hits, shots);
    counter->y = 300;
    board.y = 300;
    world.add(counter);
    world.add(&board);
    Box counterAtRest = drawnBoxOf(*counter), boardAtRest = drawnBoxOf(board);
    ASSERT_FALSE(counterAtRest.empty());
    ASSERT_FALSE(boardAtRest.empty());

    world.slideState = SLIDE_OUT;
    world.slideProgress = 0.5;
    clearTo(0, 0, 0);
    world.draw();
    Box both = drawnBox();
    EXPECT_EQ(both.top, std::min(counterAtRest.top, boardAtRest.top) - 120);
    EXPECT_EQ(both.bottom, std::max(counterAtRest.bottom, boardAtRest.bottom) - 120);
    EXPECT_EQ(both.left, counterAtRest.left);
    EXPECT_EQ(both.right, boardAtRest.right);
}

}  // namespace
