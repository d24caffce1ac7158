// Starts the game's libraries and its real 800 x 600 OpenGL window once per
// test process, in an empty folder so no settings.ini is picked up.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "framework/game.h"
#include "platform/sound_device_check.h"
#include "support/test_support.h"

int main(int argc, char** argv) {
    tumblast::sound::answerDeviceProbe();
    tumblast::test::runAnswersAtStart();
    testing::InitGoogleTest(&argc, argv);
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
