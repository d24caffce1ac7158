/*
 * Drives randomFloat and randomInt through a scripted source to pin down where each raw value
 * lands, then samples the real generator after seedRandom to check bounds and coverage.
 */
#include "framework/random.h"

#include <gtest/gtest.h>

#include <set>

using namespace tumblast;

namespace {

// The value scriptedSource returns, set before each call.
int scripted = 0;
int scriptedSource() { return scripted; }

struct ScriptedRandom {
    // Installs the scripted source for the test's scope and passes nullptr when it ends, so it
    // never outlives the test.
    ScriptedRandom() { setRandomSource(scriptedSource); }
    ~ScriptedRandom() { setRandomSource(nullptr); }
};

TEST(Random, BoundsAreBothReachable) {
    ScriptedRandom source;
    struct Case {
        int r;
        float a, b, expected;
    };
    // The cases fit a + (b - a) * r / 32767: r of 1 in -5..5 gives -5 + 10/32767, and reversed
    // bounds swap the ends that 0 and 32767 reach.
    for (Case c : {Case{0, 0, 1, 0}, Case{32767, 0, 1, 1}, Case{1, -5, 5, -5 + 10.0f / 32767},
                   Case{32767, 3, -3, -3}, Case{0, 3, -3, 3}}) {
        scripted = c.r;
        EXPECT_FLOAT_EQ(randomFloat(c.a, c.b), c.expected) << c.r << " in " << c.a << ".." << c.b;
    }
    scripted = 9;
    // Consistent with 35 + r % 10: 9 gives 44 and 10 wraps to 35.
    EXPECT_EQ(randomInt(35, 44), 44);
    scripted = 10;
    EXPECT_EQ(randomInt(35, 44), 35);
    scripted = 32767;
    EXPECT_EQ(randomInt(0, 0), 0);
}

TEST(Random, ReversedIntegerBoundsGiveTheLowerArgument) {
    ScriptedRandom source;
    scripted = 12345;
    EXPECT_EQ(randomInt(1, 0), 1);
    EXPECT_EQ(randomInt(5, -3), 5);
}

TEST(Random, RealGeneratorStaysWithinBoundsAndCoversThem) {
    seedRandom();
    std::set<int> seen;
    for (int i = 0; i < 2000; i++) {
        int v = randomInt(35, 44);
        ASSERT_GE(v, 35);
        ASSERT_LE(v, 44);
        seen.insert(v);
        float f = randomFloat(-5, 5);
        ASSERT_GE(f, -5);
        ASSERT_LE(f, 5);
    }
    // Ten distinct values in 2000 draws means every integer from 35 to 44 appeared.
    EXPECT_EQ(seen.size(), 10u);
}

}  // namespace
