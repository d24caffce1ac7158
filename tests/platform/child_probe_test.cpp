#include "platform/child_probe.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

using namespace tumblast;

namespace {

const char VARIABLE[] = "TUMBLAST_TEST_PROBE";
const char ODD_REQUEST[] = "a b; $(echo c) 'd' \"e\" | f";

// The fresh copy of this test program answers before main, as the game's does.
[[maybe_unused]] const bool copyAnswered = [] {
    const char* request = probeRequest(VARIABLE);
    if (!request) return false;
    std::string r = request;
    if (r == "yes") _exit(0);
    if (r == "crash") std::raise(SIGKILL);
    if (r == "hang")
        for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
    if (r == ODD_REQUEST) _exit(0);
    _exit(1);
}();

}  // namespace

TEST(ChildProbe, GivesTheCopysAnswerAndGivesUpOnOneThatHangs) {
    const struct {
        const char* request;
        ProbeResult expected;
    } cases[] = {
        {"yes", ProbeResult::PASSED},
        {"no", ProbeResult::FAILED},
        {"crash", ProbeResult::FAILED},
        {"hang", ProbeResult::TIMED_OUT},
        {ODD_REQUEST, ProbeResult::PASSED},  // handed over as it is, no shell in between
    };
    for (const auto& c : cases) {
        auto start = std::chrono::steady_clock::now();
        // A wide limit for the copies that answer, so a loaded machine never fails them.
        bool hangs = c.expected == ProbeResult::TIMED_OUT;
        EXPECT_EQ(probeInFreshCopy(VARIABLE, c.request, hangs ? 1000 : 30000), c.expected) << c.request;
        // Only a hang is caught here: the wait ends at its limit, with seconds to spare.
        if (hangs) {
            EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20)) << c.request;
        }
    }
}

TEST(ChildProbe, AnOrdinaryRunTakesTheVariableForNoRequest) {
    setenv(VARIABLE, "yes", 1);
    EXPECT_EQ(probeRequest(VARIABLE), nullptr);
    unsetenv(VARIABLE);
}
