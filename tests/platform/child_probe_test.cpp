#include "platform/child_probe.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "support/test_support.h"

using namespace tumblast;
using tumblast::test::Watchdog;

namespace {

const char VARIABLE[] = "TUMBLAST_TEST_PROBE";
const char ODD_REQUEST[] = "a b; $(echo c) 'd' \"e\" | f";

// The fresh copy of this test program answers first thing in main, as the game's does.
[[maybe_unused]] const bool copyAnswered = tumblast::test::answerAtStart([] {
    const char* request = probeRequest(VARIABLE);
    if (!request) return;
    std::string r = request;
    if (r == "yes") _exit(0);
    if (r == "crash") std::raise(SIGKILL);
    // Hangs until killed, or until its parent is gone (a watchdog ended it):
    // an orphan would keep the test's output open.
    if (r == "hang")
        for (pid_t parent = getppid(); getppid() == parent;)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (r == ODD_REQUEST) _exit(0);
    _exit(1);
});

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
        // A wide limit for the copies that answer, so a loaded machine never fails them.
        int limit = c.expected == ProbeResult::TIMED_OUT ? 1000 : 30000;
        // The wait ends at its limit, with seconds to spare; one that does not is caught while it runs.
        Watchdog watchdog(std::chrono::milliseconds(limit) + std::chrono::seconds(19),
                          std::string("the probe \"") + c.request + "\" of a " + std::to_string(limit) + " ms limit");
        EXPECT_EQ(probeInFreshCopy(VARIABLE, c.request, limit), c.expected) << c.request;
    }
}

TEST(ChildProbe, AnOrdinaryRunTakesTheVariableForNoRequest) {
    setenv(VARIABLE, "yes", 1);
    EXPECT_EQ(probeRequest(VARIABLE), nullptr);
    unsetenv(VARIABLE);
}
