// Starts the game's libraries and its real 800 x 600 OpenGL window once per
// test process, in an empty folder so no settings.ini is picked up.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>

#include "framework/game.h"
#include "platform/sound_device_check.h"
#include "support/test_support.h"

namespace {

// A test still running after its program's limit ends the program, naming it:
// a hang fails at once instead of at the end of the whole run's time.
class TestTimeLimit : public testing::EmptyTestEventListener {
public:
    explicit TestTimeLimit(std::chrono::seconds limit) : limit(limit) {}
    void OnTestStart(const testing::TestInfo&) override {
        watchdog = std::make_unique<tumblast::test::Watchdog>(limit, "the test");
    }
    void OnTestEnd(const testing::TestInfo&) override { watchdog.reset(); }

private:
    std::chrono::seconds limit;
    std::unique_ptr<tumblast::test::Watchdog> watchdog;
};

}  // namespace

int main(int argc, char** argv) {
    tumblast::sound::answerDeviceProbe();
    tumblast::test::runAnswersAtStart();
    testing::InitGoogleTest(&argc, argv);
    // Seconds, set for each program by CTest; none when run by hand.
    if (const char* limit = std::getenv("TEST_TIME_LIMIT"))
        testing::UnitTest::GetInstance()->listeners().Append(new TestTimeLimit(std::chrono::seconds(std::atoi(limit))));
    int result;
    {
        tumblast::test::TempDir startFolder;
        tumblast::initGame();
        tumblast::test::startupFinished = std::chrono::steady_clock::now();
#ifdef MESA_DRIVER
        // Mesa unloads its driver at exit, which leaves the leak checker blind to
        // the driver's own leftovers; keep it loaded so they are recognised.
        dlopen(MESA_DRIVER, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
#endif
        result = RUN_ALL_TESTS();
    }
    return result;
}
