#include "platform/child_probe.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <thread>

using namespace tumblast;

TEST(ChildProbe, GivesTheChildsAnswerAndGivesUpOnOneThatHangs) {
    struct Case {
        const char* what;
        std::function<bool()> probe;
        ProbeResult expected;
    };
    const Case cases[] = {
        {"answers yes", [] { return true; }, ProbeResult::PASSED},
        {"answers no", [] { return false; }, ProbeResult::FAILED},
        {"crashes", [] { return std::raise(SIGKILL) == 0; }, ProbeResult::FAILED},
        {"never answers", [] { for (;;) std::this_thread::sleep_for(std::chrono::seconds(1)); return true; },
         ProbeResult::TIMED_OUT},
    };
    for (const Case& c : cases) {
        auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(probeInChild(c.probe, 1000), c.expected) << c.what;
        // Only a hang is caught here: the wait ends at its limit, with seconds to spare.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10)) << c.what;
    }
}

TEST(ChildProbe, WhatTheChildChangesStaysInTheChild) {
    int value = 1;
    EXPECT_EQ(probeInChild([&] { return ++value == 2; }, 5000), ProbeResult::PASSED);
    EXPECT_EQ(value, 1);
}
