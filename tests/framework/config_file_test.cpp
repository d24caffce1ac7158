#include "framework/config_file.h"

#include <allegro.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cstring>

#include "framework/settings.h"
#include "support/test_support.h"

using namespace tumblast;
using tumblast::test::TempDir;

namespace {

// How often the file is opened while `read` runs.
template <typename Body>
int opensDuring(const char* path, Body body) {
    int watch = inotify_init1(IN_NONBLOCK);
    // With the closes in between, two opens are not merged into one event.
    inotify_add_watch(watch, path, IN_OPEN | IN_CLOSE);
    body();
    alignas(inotify_event) char events[4096];
    ssize_t length = read(watch, events, sizeof events);
    close(watch);
    int opens = 0;
    for (ssize_t at = 0; at < length;) {
        const inotify_event* event = reinterpret_cast<const inotify_event*>(events + at);
        if (event->mask & IN_OPEN) opens++;
        at += sizeof(inotify_event) + event->len;
    }
    return opens;
}

// A file read twice could change between the check and the parse, so the
// bytes Allegro parses are the ones that were checked.
TEST(ConfigFile, IsOpenedOnceAndParsedFromTheBytesChecked) {
    int saved[SETTING_COUNT];
    std::memcpy(saved, settings, sizeof saved);
    TempDir dir;
    dir.write("settings.ini", "[Gameplay]\ngravity = 4\n");
    dir.write("other.ini", "[chr]\n7 = 33\n");
    EXPECT_EQ(opensDuring("settings.ini", [] { loadSettings(); }), 1);
    EXPECT_EQ(settings[SETTING_GRAVITY], 4);
    EXPECT_EQ(opensDuring("other.ini", [] { EXPECT_TRUE(selectConfigFile("other.ini")); }), 1);
    EXPECT_EQ(get_config_int("chr", "7", 0), 33);
    std::memcpy(settings, saved, sizeof saved);
}

}  // namespace
