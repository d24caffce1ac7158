/*
 * Checks that format returns the full printf-style result, even for long and empty text.
 */
#include "framework/format.h"

#include <gtest/gtest.h>

#include <string>

using namespace tumblast;

namespace {

TEST(Format, GivesTheWholeTextHoweverLong) {
    std::string name(5000, 'x');
    EXPECT_EQ(format("%s - %d", name.c_str(), 7), name + " - 7");
    EXPECT_EQ(format("%.1lf%% accuracy", 62.5), "62.5% accuracy");
    EXPECT_EQ(format("%s", ""), "");
}

}  // namespace
