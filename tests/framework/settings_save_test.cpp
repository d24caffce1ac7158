#include <allegro.h>
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sys/wait.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "framework/config_file.h"
#include "framework/settings.h"
#include "platform/child_probe.h"
#include "platform/display.h"
#include "platform/file_save.h"
#include "platform/files.h"
#include "platform/signals.h"
#include "support/test_support.h"

using namespace tumblast;
using tumblast::test::TempDir;
using namespace std::string_literals;

namespace {

const char PROBE[] = "TUMBLAST_TEST_SETTINGS_PROBE";
const unsigned NOBODY = 65534;

// The session's changes every save test makes: fullscreen 1, gravity 3, sfx 0.
void changeThreeValues() {
    settings[SETTING_FULLSCREEN] = 1;
    settings[SETTING_GRAVITY] = 3;
    settings[SETTING_SFX] = 0;
}

// A group the player of the fresh copies is in, and one they are not in.
const gid_t SHARED_GROUP = 4242, OTHER_GROUP = 4343;

std::thread::id mainThread;
int slowWriteMs = 0;
std::atomic<int> writing{0};
std::atomic<bool> saveBegun{false};

// Every write of a save, noted in writes.log as made on the main thread or
// another one, and whether another write was under way.
long loggedWrite(int fd, const char* data, size_t size, size_t offset) {
    const bool overlap = writing++ > 0;
    std::ofstream("writes.log", std::ios::app) << (overlap ? "overlap " : "")
                                               << (std::this_thread::get_id() == mainThread ? "main" : "other") << "\n";
    saveBegun = true;
    usleep(slowWriteMs * 1000);
    long written = pwrite(fd, data, size, offset);
    writing--;
    return written;
}

// The fresh copy of this program: saves as a player who is not root, saves
// with a second quit signal coming in the middle, or loses its display on
// the main thread or on another one.
[[maybe_unused]] const bool probeAnswered = tumblast::test::answerAtStart([] {
    const char* request = probeRequest(PROBE);
    if (!request) return;
    const std::string r = request;
    if (r == "save as a player") {
        if (setgroups(1, &SHARED_GROUP) != 0 || setgid(NOBODY) != 0 || setuid(NOBODY) != 0) _exit(2);
        loadSettings();
        changeThreeValues();
        saveSettings();
        _exit(0);
    }
    if (r == "save with a second quit signal") {
        catchQuitSignals();
        std::raise(SIGTERM);
        // A second signal with every write of the save.
        writeFileAt = [](int fd, const char* data, size_t size, size_t offset) -> long {
            std::raise(SIGTERM);
            return pwrite(fd, data, size, offset);
        };
        loadSettings();
        changeThreeValues();
        saveSettings();
        _exit(0);
    }
    XInitThreads();
    Display* display = XOpenDisplay(nullptr);
    Display* another = XOpenDisplay(nullptr);
    if (!display || !another) _exit(2);
    mainThread = std::this_thread::get_id();
    writeFileAt = loggedWrite;
    loadSettings();
    changeThreeValues();
    endOnLostDisplay(saveSettings);
    // The connection breaks under the next X call, as when the server dies.
    auto lose = [](Display* connection) {
        close(ConnectionNumber(connection));
        XSync(connection, False);
    };
    auto loseAnotherOnceTheSaveBegun = [&] {
        std::thread([another, lose] {
            while (!saveBegun) usleep(1000);
            lose(another);
        }).detach();
    };
    if (r == "lose the display on the main thread") lose(display);
    if (r == "lose the display on another thread") {
        std::thread(lose, display).detach();
        for (;;) {
            endIfDisplayLost();
            usleep(1000);
        }
    }
    // As when the main thread waits on the lock the failed call holds.
    if (r == "lose the display on a thread the main thread waits for") std::thread(lose, display).join();
    // Longer than a second thread would wait once it met the loss too.
    if (r == "lose the display on both threads during a slow save") {
        slowWriteMs = 7000;
        loseAnotherOnceTheSaveBegun();
        lose(display);
    }
    // The save at the game's end, which the loss must not run beside.
    if (r == "lose the display on another thread during the save at the end") {
        slowWriteMs = 2500;
        loseAnotherOnceTheSaveBegun();
        saveSettings();
        for (;;) pause();
    }
    _exit(0);
});

class SettingsSave : public testing::Test {
protected:
    void SetUp() override {
        std::memcpy(saved, settings, sizeof saved);
        savedMask = umask(022);
    }
    void TearDown() override {
        std::memcpy(settings, saved, sizeof saved);
        umask(savedMask);
    }
    // Loads, changes three values, saves and loads again: whether they came back.
    bool changedValuesReadBack() {
        loadSettings();
        changeThreeValues();
        saveSettings();
        std::memset(settings, 0, sizeof settings);
        loadSettings();
        return settings[SETTING_FULLSCREEN] == 1 && settings[SETTING_GRAVITY] == 3 && settings[SETTING_SFX] == 0;
    }
    int saved[SETTING_COUNT];
    mode_t savedMask;
};

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    return lines;
}

// Every line of `part`, in its order, somewhere among the lines of `whole`.
bool keepsInOrder(const std::string& whole, const std::vector<std::string>& part) {
    std::vector<std::string> lines = linesOf(whole);
    size_t at = 0;
    for (const std::string& line : lines)
        if (at < part.size() && line == part[at]) at++;
    return at == part.size();
}

bool isLink(const char* path) {
    struct stat info;
    return lstat(path, &info) == 0 && S_ISLNK(info.st_mode);
}

bool exists(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

std::vector<std::string> namesHere() {
    std::vector<std::string> names;
    DIR* folder = opendir(".");
    while (dirent* entry = readdir(folder))
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) names.push_back(entry->d_name);
    closedir(folder);
    std::sort(names.begin(), names.end());
    return names;
}

// The new files of saves left in the current folder.
std::vector<std::string> newFilesLeft() {
    std::vector<std::string> left;
    for (const std::string& name : namesHere())
        if (name.compare(0, 17, "settings.ini.new-") == 0 || name.find(".tumblast-save-") != std::string::npos)
            left.push_back(name);
    return left;
}

std::string linkText(const char* path) {
    char text[4096];
    ssize_t length = readlink(path, text, sizeof text);
    return length < 0 ? "" : std::string(text, length);
}

TEST_F(SettingsSave, ThroughLinksTheFileAtTheirEndIsReplacedAndTheLinksStay) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> links;  // link, what it names
        const char* file;
    };
    const Case cases[] = {
        {"a link into a folder", {{"settings.ini", "real/settings.ini"}}, "real/settings.ini"},
        {"a chain of links", {{"settings.ini", "middle.ini"}, {"middle.ini", "real/kept.ini"}}, "real/kept.ini"},
        {"a link named from its own folder", {{"settings.ini", "real/up.ini"}, {"real/up.ini", "../file.ini"}},
         "file.ini"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        ASSERT_EQ(mkdir("real", 0755), 0);
        dir.write(c.file, "# mine\n[Sound]\nsfx = 1\n");
        for (const auto& link : c.links) ASSERT_EQ(symlink(link.second, link.first), 0);
        EXPECT_TRUE(changedValuesReadBack()) << c.name;
        for (const auto& link : c.links) {
            EXPECT_TRUE(isLink(link.first)) << c.name << ": " << link.first << " is still a link";
            EXPECT_EQ(linkText(link.first), link.second) << c.name;
        }
        std::string text = dir.read(c.file);
        EXPECT_TRUE(keepsInOrder(text, {"# mine", "[Sound]", "sfx = 0"})) << c.name << "\n" << text;
        EXPECT_FALSE(exists(std::string(c.file) + ".new")) << c.name;
        EXPECT_FALSE(exists("settings.ini.new")) << c.name;
    }
}

TEST_F(SettingsSave, ALinkToNothingOrToAFolderIsNeverWrittenThrough) {
    for (const char* end : {"gone.ini", "folder", "settings.ini"}) {
        TempDir dir;
        ASSERT_EQ(mkdir("folder", 0755), 0);
        ASSERT_EQ(symlink(end, "settings.ini"), 0);
        loadSettings();
        settings[SETTING_SFX] = 0;
        saveSettings();
        EXPECT_EQ(linkText("settings.ini"), end) << "the link stays";
        EXPECT_FALSE(exists("gone.ini")) << end;
        EXPECT_FALSE(exists("gone.ini.new") || exists("folder.new") || exists("settings.ini.new")) << end;
        EXPECT_FALSE(exists("folder/settings.ini")) << end;
    }
}

// Tests run as root, who may write any file: a file without its owner's write
// bit is what the player may not write.
TEST_F(SettingsSave, AFileThePlayerMayNotWriteStaysAsItIs) {
    const std::string old = "[Sound]\nsfx = 1\n";
    for (bool throughLink : {false, true}) {
        TempDir dir;
        const char* file = throughLink ? "real.ini" : "settings.ini";
        dir.write(file, old);
        ASSERT_EQ(chmod(file, 0444), 0);
        if (throughLink) {
            ASSERT_EQ(symlink(file, "settings.ini"), 0);
        }
        struct stat before, after;
        ASSERT_EQ(stat(file, &before), 0);
        loadSettings();
        settings[SETTING_SFX] = 0;
        saveSettings();
        ASSERT_EQ(stat(file, &after), 0);
        EXPECT_EQ(dir.read(file), old);
        EXPECT_EQ(after.st_ino, before.st_ino) << "the same file, not a new one";
        EXPECT_EQ(after.st_mode & 07777, 0444u);
        EXPECT_FALSE(exists(std::string(file) + ".new"));
    }
}

TEST_F(SettingsSave, TheNewFileKeepsTheModeOfTheOneItReplaces) {
    for (mode_t mode : {0600, 0640, 0664, 0755}) {
        TempDir dir;
        dir.write("settings.ini", "[Sound]\nsfx = 1\n");
        ASSERT_EQ(chmod("settings.ini", mode), 0);
        EXPECT_TRUE(changedValuesReadBack());
        struct stat info;
        ASSERT_EQ(stat("settings.ini", &info), 0);
        EXPECT_EQ(info.st_mode & 07777, mode) << std::oct << mode;
    }
    TempDir dir;
    EXPECT_TRUE(changedValuesReadBack());
    struct stat info;
    ASSERT_EQ(stat("settings.ini", &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0644u) << "a first file as the umask allows";
}

TEST_F(SettingsSave, CommentsForeignKeysAndSectionsSurviveWithOrWithoutBlankLines) {
    const std::string longComment = "# " + std::string(300, 'x');
    struct Case {
        std::string text;
        std::vector<std::string> kept;
    };
    const Case cases[] = {
        {"[Graphics]\nfullscreen = 0\n[Mine]\nnote = keep me\n", {"[Graphics]", "[Mine]", "note = keep me"}},
        {"[Graphics]\n" + longComment + "\nfullscreen = 0\n[Mine]\nnote = keep me\n",
         {"[Graphics]", longComment, "[Mine]", "note = keep me"}},
        {"# my settings\r\n[Mine]\r\nnote = keep me\r\n\r\n[Sound]\r\n# quiet\r\nsfx = 1\r\n",
         {"# my settings", "[Mine]", "note = keep me", "[Sound]", "# quiet"}},
        {"[Gameplay]\ngravity = 1\nmine = 7\n[Mine]\nnote = keep me\n[Graphics]\n# on\nfullscreen = 0",
         {"[Gameplay]", "mine = 7", "[Mine]", "note = keep me", "[Graphics]", "# on"}},
        {"[sound]\nSFX = 1\n[Mine]\nnote = keep me\n", {"[sound]", "[Mine]", "note = keep me"}},
        {"note = keep me\n[Mine]\n\n[Sound]\n\nsfx=1\n", {"note = keep me", "[Mine]", "[Sound]", "sfx=0"}},
    };
    for (const Case& c : cases) {
        TempDir dir;
        dir.write("settings.ini", c.text);
        EXPECT_TRUE(changedValuesReadBack()) << c.text;
        std::string text = dir.read("settings.ini");
        EXPECT_TRUE(keepsInOrder(text, c.kept)) << c.text << "\n---\n" << text;
        if (c.text.find("[Mine]\nnote") != std::string::npos || c.text.find("[Mine]\r\nnote") != std::string::npos) {
            selectConfigFile("settings.ini");
            EXPECT_STREQ(get_config_string("Mine", "note", ""), "keep me") << text;
        }
        saveSettings();
        EXPECT_EQ(dir.read("settings.ini"), text) << "a second save changes nothing";
    }
}

// A file with every key but slow_shoot, the player's own lines around them
// (an odd but unchanged value among them).
// Saved after changeThreeValues, it is the same text with those three
// values changed and the missing key's section added at the end.
struct PlayersFile {
    std::string before, sfxLine = "sfx = 1", after;
    std::string text(bool saved) const {
        std::string sfx = sfxLine;
        if (saved) sfx[6] = '0';
        std::string t = before + "[Graphics]\nfullscreen = " + (saved ? "1" : "0") +
                        "\nexplosion_detail = 07\ndebris_detail = 3\nsmoke_detail = 3\nclouds = 0 ; no clouds please\n"
                        "[Gameplay]\ngravity = " + (saved ? "3" : "2") +
                        "\nfriction = 2\nspeed = 2\nshield_time = 2\ndown_time = 2\nblast_radius = 1\n"
                        "[Sound]\nmusic = 1\n" + sfx + "\n" +
                        "[Accesibility]\ncycle_speed = 2\ntap_speed = 0\n" + after;
        return saved ? t + "\n[Accessibility]\nslow_shoot = 0\n" : t;
    }
};

std::string sizedComment(size_t size) {
    std::string text;
    while (text.size() + 80 <= size) text += "# " + std::string(77, '-') + "\n";
    if (size > text.size()) text += "#" + std::string(size - text.size() - 2, '.') + "\n";
    return text;
}

// A file's group and mode, as "group 100, mode 664".
std::string groupAndMode(gid_t group, mode_t mode) {
    char modeText[8];
    std::snprintf(modeText, sizeof modeText, "%o", static_cast<unsigned>(mode));
    return "group " + std::to_string(group) + ", mode " + modeText;
}
std::string groupAndModeOf(const char* path) {
    struct stat info;
    return stat(path, &info) != 0 ? "missing" : groupAndMode(info.st_gid, info.st_mode & 07777);
}

TEST_F(SettingsSave, EveryLineThePlayerWroteIsKeptAndTheChangesAreSaved) {
    const std::string latin1 = "# caf\xE9 au lait\n";
    const std::string longUtf8 = "# " + [] { std::string e; for (int i = 0; i < 200; i++) e += "\xC3\xA9"; return e; }() + "\n";
    const PlayersFile plain{"# mine\n", "sfx = 1", "# end\n"};
    const size_t limit = 1 << 20;
    struct Case {
        const char* name;
        PlayersFile file;
        // Makes what stands around the file; the file itself is at "settings.ini" unless it makes a link there.
        std::function<void(const std::string& text)> setUp;
        std::function<void()> check;
        bool asPlayer, inPlace;
    };
    TempDir* current = nullptr;
    auto here = [&](const std::string& text) { current->write("settings.ini", text); };
    const Case cases[] = {
        {"a Latin-1 comment", {latin1, "sfx = 1", latin1}, here, nullptr, false, false},
        {"a zero byte", {"# a\0b\n"s, "sfx = 1\0"s, "\0\n"s}, here, nullptr, false, false},
        {"a long UTF-8 line", {longUtf8, "sfx = 1", longUtf8}, here, nullptr, false, false},
        {"a file one byte short of 1 MiB",
         {sizedComment(limit - 1 - PlayersFile{}.text(false).size()), "sfx = 1", ""}, here, nullptr, false, false},
        {"text after a value", {"", "sfx = 1 ; sound on", ""}, here, nullptr, false, false},
        {"a second hard link",
         plain,
         [&](const std::string& text) {
             here(text);
             ASSERT_EQ(link("settings.ini", "other.ini"), 0);
         },
         [&] { EXPECT_EQ(current->read("other.ini"), current->read("settings.ini")) << "the other name"; }, false,
         true},
        {"a folder left as settings.ini.new",
         plain,
         [&](const std::string& text) {
             here(text);
             ASSERT_EQ(mkdir("settings.ini.new", 0755), 0);
             current->write("settings.ini.new/x", "x");
         },
         [&] { EXPECT_EQ(current->read("settings.ini.new/x"), "x"); }, false, false},
        {"a link left as settings.ini.new",
         plain,
         [&](const std::string& text) {
             here(text);
             current->write("elsewhere", "mine");
             ASSERT_EQ(symlink("elsewhere", "settings.ini.new"), 0);
         },
         [&] { EXPECT_EQ(current->read("elsewhere"), "mine"); }, false, false},
        {"a pipe left as settings.ini.new",
         plain,
         [&](const std::string& text) {
             here(text);
             ASSERT_EQ(mkfifo("settings.ini.new", 0644), 0);
         },
         nullptr, false, false},
        {"a player's file in a folder only root may write",
         plain,
         [&](const std::string& text) {
             here(text);
             ASSERT_EQ(chown("settings.ini", NOBODY, NOBODY), 0);
         },
         nullptr, true, true},
        {"a link into a folder only root may write",
         plain,
         [&](const std::string& text) {
             ASSERT_EQ(mkdir("locked", 0755), 0);
             current->write("locked/settings.ini", text);
             ASSERT_EQ(chown("locked/settings.ini", NOBODY, NOBODY), 0);
             ASSERT_EQ(symlink("locked/settings.ini", "settings.ini"), 0);
         },
         nullptr, true, true},
        // Where no one may replace another's file, even of their group.
        {"another player's file in a sticky folder",
         plain,
         [&](const std::string& text) {
             here(text);
             ASSERT_EQ(chmod(".", 01777), 0);
             ASSERT_EQ(chown("settings.ini", 0, SHARED_GROUP), 0);
             ASSERT_EQ(chmod("settings.ini", 0666), 0);
         },
         nullptr, true, true},
        {"a group's file in the group's folder",
         plain,
         [&](const std::string& text) {
             here(text);
             ASSERT_EQ(chown(".", 0, SHARED_GROUP), 0);
             ASSERT_EQ(chmod(".", 0775), 0);
             ASSERT_EQ(chown("settings.ini", 0, SHARED_GROUP), 0);
             ASSERT_EQ(chmod("settings.ini", 0664), 0);
         },
         [&] { EXPECT_EQ(groupAndModeOf("settings.ini"), groupAndMode(SHARED_GROUP, 0664)) << "the next member may save"; },
         true, false},
        {"a file of a group the player is not in",
         plain,
         [&](const std::string& text) {
             here(text);
             ASSERT_EQ(chmod(".", 0777), 0);
             ASSERT_EQ(chown("settings.ini", 0, OTHER_GROUP), 0);
             ASSERT_EQ(chmod("settings.ini", 0666), 0);
         },
         [&] { EXPECT_EQ(groupAndModeOf("settings.ini"), groupAndMode(OTHER_GROUP, 0666)); }, true, true},
    };
    for (const Case& c : cases) {
        TempDir dir;
        current = &dir;
        // Others may look into the folder, not write there.
        ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
        c.setUp(c.file.text(false));
        if (testing::Test::HasFatalFailure()) return;
        struct stat before, after;
        ASSERT_EQ(stat("settings.ini", &before), 0);
        if (c.asPlayer) {
            EXPECT_EQ(probeInFreshCopy(PROBE, "save as a player", 30000), ProbeResult::PASSED) << c.name;
        } else {
            loadSettings();
            EXPECT_EQ(settings[SETTING_SFX], 1) << c.name;
            EXPECT_EQ(settings[SETTING_CLOUDS], 0) << c.name;
            changeThreeValues();
            saveSettings();
        }
        std::string text = dir.read("settings.ini");
        EXPECT_TRUE(text == c.file.text(true)) << c.name << ": " << text.size() << " bytes\n"
                                               << text.substr(0, 2000);
        ASSERT_EQ(stat("settings.ini", &after), 0);
        // Elsewhere written whole beside it and renamed over it.
        EXPECT_EQ(after.st_ino == before.st_ino, c.inPlace) << c.name << ": written in place";
        EXPECT_EQ(newFilesLeft(), std::vector<std::string>()) << c.name;
        if (c.check) c.check();
        std::memset(settings, 0, sizeof settings);
        loadSettings();
        EXPECT_EQ(settings[SETTING_FULLSCREEN] * 100 + settings[SETTING_GRAVITY] * 10 + settings[SETTING_SFX], 130)
            << c.name << ": the changes read back";
    }
}

// A file the game has read reads again after any save it makes, however near
// the size limit (the README's 1 MiB and 4 KiB) it is and whatever it lacks.
TEST_F(SettingsSave, ASaveNeverMakesAFileTooLargeToReadAgain) {
    const size_t limit = (1 << 20) + 4096;
    const std::string keys = "[Sound]\nsfx = 1\n[Gameplay]\ngravity = 4\n";
    struct Case {
        size_t size;
        bool changeSfx, changeFullscreen;
        bool sfxKept, fullscreenKept;  // the session's changes that are kept
    };
    const Case cases[] = {
        {limit - 100, false, false, true, true},
        {limit - 100, true, true, true, true},
        {limit, true, false, true, true},
        // No room for the line the change needs: the file stays as it was.
        {limit, false, true, true, false},
        // The change on a line of its own needs no room.
        {limit, true, true, true, false},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::string text = keys + sizedComment(c.size - keys.size());
        ASSERT_EQ(text.size(), c.size);
        dir.write("settings.ini", text);
        loadSettings();
        ASSERT_EQ(settings[SETTING_GRAVITY], 4) << c.size;
        if (c.changeSfx) settings[SETTING_SFX] = 0;
        if (c.changeFullscreen) settings[SETTING_FULLSCREEN] = 1;
        saveSettings();
        const std::string saved = dir.read("settings.ini");
        EXPECT_LE(saved.size(), limit) << c.size;
        const bool sfx = c.changeSfx && c.sfxKept, fullscreen = c.changeFullscreen && c.fullscreenKept;
        // With no change, or no room for it, the file is as it was.
        if (!sfx && !fullscreen) {
            EXPECT_TRUE(saved == text) << c.size << ": " << saved.size() << " bytes";
        }
        EXPECT_FALSE(exists("settings.ini.old")) << c.size;
        std::memset(settings, 0, sizeof settings);
        loadSettings();
        EXPECT_EQ(settings[SETTING_GRAVITY], 4) << c.size << ": read again";
        EXPECT_EQ(settings[SETTING_SFX], sfx ? 0 : 1) << c.size;
        EXPECT_EQ(settings[SETTING_FULLSCREEN], fullscreen ? 1 : 0) << c.size;
    }
}

// Whichever thread finds the X connection broken, the session's changes are
// saved whole before the game ends, by one save: on the main thread unless
// it is stuck, and never beside another one.
TEST_F(SettingsSave, ALostDisplayEndsTheGameWithTheChangesSaved) {
    const struct {
        const char* where;
        const char* savedOn;
    } cases[] = {
        {"the main thread", "main"},
        {"another thread", "main"},
        {"a thread the main thread waits for", "other"},
        {"both threads during a slow save", "main"},
        {"another thread during the save at the end", "main"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const PlayersFile file{"# mine\n", "sfx = 1", ""};
        dir.write("settings.ini", file.text(false));
        EXPECT_EQ(probeInFreshCopy(PROBE, "lose the display on "s + c.where, 30000), ProbeResult::FAILED) << c.where;
        EXPECT_TRUE(dir.read("settings.ini") == file.text(true)) << c.where << "\n" << dir.read("settings.ini");
        EXPECT_EQ(dir.read("writes.log"), c.savedOn + "\n"s) << c.where << ": the threads that wrote";
        EXPECT_EQ(newFilesLeft(), std::vector<std::string>()) << c.where;
    }
}

// A second quit signal during the save at the game's end ends it once the
// save is done: never with a file part-written or a new one left beside it.
TEST_F(SettingsSave, ASecondQuitSignalWaitsForTheSave) {
    for (bool inPlace : {true, false}) {
        TempDir dir;
        const PlayersFile file{"# mine\n", "sfx = 1", ""};
        dir.write("settings.ini", file.text(false));
        if (inPlace) {
            ASSERT_EQ(link("settings.ini", "other.ini"), 0);
        }
        EXPECT_EQ(probeInFreshCopy(PROBE, "save with a second quit signal", 30000), ProbeResult::FAILED) << inPlace;
        const std::string text = dir.read("settings.ini");
        EXPECT_TRUE(text == file.text(true)) << "in place: " << inPlace << ", " << text.size() << " bytes\n" << text;
        EXPECT_EQ(newFilesLeft(), std::vector<std::string>()) << inPlace;
    }
}

// Fails the second write it is asked for, after a first one that wrote half.
int writesAsked = 0;
long failsPartWay(int fd, const char* data, size_t size, size_t offset) {
    if (++writesAsked == 1) return pwrite(fd, data, size / 2, offset);
    if (writesAsked == 2) {
        errno = ENOSPC;
        return -1;
    }
    return pwrite(fd, data, size, offset);
}

bool acceptAny(const std::string&) { return true; }

TEST_F(SettingsSave, AnInPlaceSaveWhoseWriteFailsPartWayPutsTheOldTextBack) {
    const std::string old = "[Sound]\nsfx = 1\n# " + std::string(200, 'o') + "\n";
    for (const std::string& text : {"[Sound]\nsfx = 0\n# " + std::string(500, 'n') + "\n", "[Sound]\nsfx = 0\n"s}) {
        TempDir dir;
        dir.write("settings.ini", old);
        ASSERT_EQ(link("settings.ini", "other.ini"), 0);
        writesAsked = 0;
        const auto realWrite = writeFileAt;
        writeFileAt = failsPartWay;
        const bool saved = saveWholeFile(findSaveTarget("settings.ini"), old, text, acceptAny);
        writeFileAt = realWrite;
        EXPECT_FALSE(saved) << text.size() << " bytes";
        EXPECT_TRUE(dir.read("settings.ini") == old) << text.size() << " bytes:\n" << dir.read("settings.ini");
    }
}

// Every write of a save as a disk would make it: at most `chunk` bytes a
// call, and the write `failAt` (from 1) failing with `error`, once or with
// every write after it too.
struct Writes {
    size_t chunk = 0;
    int failAt = 0;
    bool forever = false;
    int error = 0;
    int asked = 0;
} writes;
long scriptedWrite(int fd, const char* data, size_t size, size_t offset) {
    const int n = ++writes.asked;
    if (writes.failAt > 0 && (n == writes.failAt || (writes.forever && n > writes.failAt))) {
        errno = writes.error;
        return -1;
    }
    return pwrite(fd, data, writes.chunk > 0 ? std::min(size, writes.chunk) : size, offset);
}

// Every read of the file with that inode fails with a disk error; or once
// it has been read whole twice, a pipe takes its name.
struct Reads {
    enum Fault { Clean, DiskError, PipeOnceRead } fault = Clean;
    ino_t file = 0;
    int ends = 0;
} reads;
long scriptedRead(int fd, char* data, size_t size, size_t offset) {
    struct stat info;
    const bool ofFile = fstat(fd, &info) == 0 && info.st_ino == reads.file;
    if (ofFile && reads.fault == Reads::DiskError) {
        errno = EIO;
        return -1;
    }
    long n = pread(fd, data, size, offset);
    // Read at the start and by the save.
    if (n == 0 && ofFile && reads.fault == Reads::PipeOnceRead && ++reads.ends == 2) rename("pipe", "settings.ini");
    return n;
}

// Each line of `text` where it stands in `old` or in `saved`.
bool eachLineOldOrNew(const std::string& text, const std::string& old, const std::string& saved) {
    const std::vector<std::string> lines = linesOf(text), before = linesOf(old), after = linesOf(saved);
    if (lines.size() != before.size() && lines.size() != after.size()) return false;
    for (size_t i = 0; i < lines.size(); i++)
        if (!(i < before.size() && lines[i] == before[i]) && !(i < after.size() && lines[i] == after[i])) return false;
    return true;
}

// A save whose writes fail or come short, beside the file or in place, or
// after the game could not read the file: the file is never part-written
// and never loses its name, and nothing is left beside it. A file the game
// cannot read is kept aside whole; the save never waits on a pipe.
TEST_F(SettingsSave, AWriteOrReadThatFailsOrComesShortLeavesTheFileWholeAndNamed) {
    enum Place { Beside, InPlace, TooLarge };
    enum Outcome {
        Saved,       // the session's changes, in the whole new text
        Old,         // the old text, byte for byte
        OldOrNew,    // a full copy-on-write disk: each line old or new
        Pipe,        // the pipe, never written, and the other link as it was
    };
    const struct {
        const char* name;
        Place place;
        Writes writes;
        Outcome outcome;
        Reads::Fault readFault = Reads::Clean;
    } cases[] = {
        {"beside, no room from the first write on", Beside, {0, 1, true, ENOSPC}, Old},
        {"beside, a disk error at the second write", Beside, {16, 2, false, EIO}, Old},
        {"in place, no room from the first write on", InPlace, {0, 1, true, ENOSPC}, Old},
        {"in place, no room from the third write on", InPlace, {64, 3, true, ENOSPC}, OldOrNew},
        {"in place, a disk error at the third write", InPlace, {64, 3, false, EIO}, Old},
        {"too large to read, no room from the first write on", TooLarge, {0, 1, true, ENOSPC}, Old},
        {"beside, three bytes a write", Beside, {3}, Saved},
        {"in place, three bytes a write", InPlace, {3}, Saved},
        {"too large to read, three bytes a write", TooLarge, {3}, Saved},
        {"a read that fails with a disk error", Beside, {}, Saved, Reads::DiskError},
        {"a read that fails, no room from the first write on", Beside, {0, 1, true, ENOSPC}, Old, Reads::DiskError},
        {"in place, a pipe put in its place once read", InPlace, {}, Pipe, Reads::PipeOnceRead},
    };
    const PlayersFile plain{"# mine\n", "sfx = 1", "# end\n"};
    const PlayersFile large{sizedComment((1 << 20) + 8192), "sfx = 1", ""};
    for (const auto& c : cases) {
        TempDir dir;
        const PlayersFile& file = c.place == TooLarge ? large : plain;
        const std::string old = file.text(false);
        dir.write("settings.ini", old);
        if (c.place == InPlace) {
            ASSERT_EQ(link("settings.ini", "other.ini"), 0);
        }
        ASSERT_EQ(mkfifo("pipe", 0644), 0);
        struct stat info;
        ASSERT_EQ(stat("settings.ini", &info), 0);
        reads = {c.readFault, info.st_ino};
        const auto realRead = readFileAt;
        readFileAt = scriptedRead;
        loadSettings();
        EXPECT_EQ(settings[SETTING_CLOUDS], c.place == TooLarge || c.readFault == Reads::DiskError ? 1 : 0)
            << c.name << ": read only when it can be read whole";
        changeThreeValues();
        writes = c.writes;
        const auto realWrite = writeFileAt;
        writeFileAt = scriptedWrite;
        {
            const tumblast::test::Watchdog hang(std::chrono::seconds(60), c.name);
            saveSettings();
        }
        writeFileAt = realWrite;
        readFileAt = realRead;
        if (c.outcome == Pipe) {
            EXPECT_EQ(fileKind("settings.ini"), FileKind::Other) << c.name;
            EXPECT_TRUE(dir.read("other.ini") == old) << c.name;
            continue;
        }
        unlink("pipe");
        if (!exists("settings.ini")) {
            ADD_FAILURE() << c.name << ": no settings.ini";
            continue;
        }
        const std::string text = dir.read("settings.ini");
        switch (c.outcome) {
        case Pipe:
        case Saved:
            if (c.place == TooLarge || c.readFault == Reads::DiskError) {
                EXPECT_TRUE(dir.read("settings.ini.old") == old) << c.name << ": kept aside";
            } else {
                EXPECT_TRUE(text == file.text(true)) << c.name << "\n" << text;
            }
            break;
        case Old:
            EXPECT_TRUE(text == old) << c.name << ": " << text.size() << " bytes\n" << text.substr(0, 2000);
            EXPECT_FALSE(exists("settings.ini.old")) << c.name;
            break;
        case OldOrNew:
            EXPECT_TRUE(eachLineOldOrNew(text, old, file.text(true))) << c.name << "\n" << text;
            break;
        }
        if (c.place == InPlace) {
            EXPECT_TRUE(dir.read("other.ini") == text) << c.name << ": the other link";
        }
        EXPECT_EQ(newFilesLeft(), std::vector<std::string>()) << c.name;
        std::memset(settings, 0, sizeof settings);
        loadSettings();
        if (c.outcome == Saved) {
            EXPECT_EQ(settings[SETTING_FULLSCREEN] * 100 + settings[SETTING_GRAVITY] * 10 + settings[SETTING_SFX], 130)
                << c.name << ": the changes read back";
        }
    }
}

bool refuse(const std::string&) { return false; }

// A new text that the check refuses never takes the old one's place, written
// beside the file or in place.
TEST_F(SettingsSave, ATextThatDoesNotReadBackLeavesTheOldFile) {
    for (bool inPlace : {false, true}) {
        TempDir dir;
        const std::string old = "[Sound]\nsfx = 1\n";
        dir.write("settings.ini", old);
        if (inPlace) {
            ASSERT_EQ(link("settings.ini", "other.ini"), 0);
        }
        SaveTarget target = findSaveTarget("settings.ini");
        EXPECT_FALSE(saveWholeFile(target, old, "[Sound]\nsfx = 0\n# and more\n", refuse)) << inPlace;
        EXPECT_EQ(dir.read("settings.ini"), old) << inPlace;
        std::vector<std::string> expected = {"settings.ini"};
        if (inPlace) expected.insert(expected.begin(), "other.ini");
        EXPECT_EQ(namesHere(), expected) << "nothing left beside it";
    }
}

// Too large to be read, or one the player may write but not read: the game
// takes its defaults, and the file is kept whole under another name when the
// new one, which its owner may read, takes its place. Where it may not be
// replaced (another's file in a sticky folder) it stays as it is, with no
// second name.
TEST_F(SettingsSave, AFileTheGameCannotReadIsKeptAsideWhole) {
    const struct {
        const char* name;
        std::string text;
        mode_t mode;
        gid_t group;
        bool asPlayer;  // root reads any file
        bool sticky;    // root's file in a sticky folder of root's
    } cases[] = {
        {"too large", "[Sound]\nsfx = 0\n" + sizedComment((1 << 20) + 8192), 0644, NOBODY, false, false},
        {"writable but not readable", "[Sound]\nsfx = 0\n", 0222, NOBODY, true, false},
        {"writable but not readable, of a group the player is not in", "[Sound]\nsfx = 0\n", 0222, OTHER_GROUP,
         true, false},
        {"too large, another's in a sticky folder", "[Sound]\nsfx = 0\n" + sizedComment((1 << 20) + 8192), 0666,
         NOBODY, true, true},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const uid_t owner = c.sticky ? 0 : NOBODY;
        ASSERT_EQ(chown(".", owner, owner), 0);
        ASSERT_EQ(chmod(".", c.sticky ? 01777 : 0755), 0);
        auto place = [&](const std::string& text) {
            dir.write("settings.ini", text);
            ASSERT_EQ(chown("settings.ini", owner, c.group), 0);
            ASSERT_EQ(chmod("settings.ini", c.mode), 0);
        };
        auto save = [&] {
            if (c.asPlayer) {
                EXPECT_EQ(probeInFreshCopy(PROBE, "save as a player", 30000), ProbeResult::PASSED) << c.name;
                return;
            }
            loadSettings();
            EXPECT_EQ(settings[SETTING_SFX], 1) << c.name << ": not read";
            changeThreeValues();
            saveSettings();
        };
        place(c.text);
        save();
        if (c.sticky) {
            EXPECT_TRUE(dir.read("settings.ini") == c.text) << c.name;
            EXPECT_EQ(namesHere(), std::vector<std::string>{"settings.ini"}) << c.name;
            continue;
        }
        EXPECT_TRUE(dir.read("settings.ini.old") == c.text) << c.name;
        struct stat info;
        ASSERT_EQ(stat("settings.ini", &info), 0) << c.name << ": a new settings.ini";
        EXPECT_EQ(info.st_mode & 0600, 0600u) << c.name << ": its owner may read and write it";
        std::memset(settings, 0, sizeof settings);
        loadSettings();
        EXPECT_EQ(settings[SETTING_FULLSCREEN] * 100 + settings[SETTING_GRAVITY] * 10 + settings[SETTING_SFX], 130)
            << c.name;
        // An earlier one is never replaced: this file stays as it is.
        place(c.text + "#");
        save();
        EXPECT_TRUE(dir.read("settings.ini.old") == c.text) << c.name;
        EXPECT_TRUE(dir.read("settings.ini") == c.text + "#") << c.name;
    }
}

// Every key in its section, each at its default.
std::string everyKey() {
    std::string text, section;
    for (const SettingInfo& s : settingInfo) {
        if (section != s.section) text += "[" + (section = s.section) + "]\n";
        text += std::string(s.key) + " = " + std::to_string(s.defaultValue) + "\n";
    }
    return text;
}

// On a disk with no room for a second copy the old file stays whole, and the
// session's changes are not kept, even one that keeps the file's size.
TEST_F(SettingsSave, OnAFullDiskTheOldFileStaysWhole) {
    // Just short of a whole page, which the added section passes.
    const PlayersFile nearlyAPage{sizedComment(4090 - PlayersFile{}.text(false).size()), "sfx = 1", ""};
    for (const std::string& old : {everyKey(), nearlyAPage.text(false)}) {
        TempDir dir;
        ASSERT_EQ(mkdir("disk", 0755), 0);
        if (mount("tmpfs", "disk", "tmpfs", 0, "size=64k") != 0) GTEST_SKIP() << "no tmpfs can be mounted here";
        struct Unmount {
            ~Unmount() { umount2((folder + "/disk").c_str(), MNT_DETACH); }
            std::string folder;
        } unmount{dir.path()};
        dir.write("disk/settings.ini", old);
        {
            std::ofstream filler("disk/filler");
            while (filler << std::string(4096, 'f') << std::flush) {
            }
        }
        {
            tumblast::test::InFolder disk(dir.path() + "/disk");
            loadSettings();
            changeThreeValues();
            saveSettings();
            EXPECT_EQ(newFilesLeft(), std::vector<std::string>());
        }
        EXPECT_TRUE(dir.read("disk/settings.ini") == old) << dir.read("disk/settings.ini");
    }
}

// A process id no process has now.
pid_t endedProcess() {
    pid_t child = fork();
    if (child == 0) _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

// The new files of saves cut short in earlier runs go: the player's own
// regular files named after a run that has ended, and the one name earlier
// versions left. Everything else of a like name stays, however old: another
// program's, another player's, another run's under way.
TEST_F(SettingsSave, OnlyTheGamesOwnLeftoversOfEndedRunsAreRemoved) {
    const std::string ended = "settings.ini.tumblast-save-" + std::to_string(endedProcess());
    const std::string running = "settings.ini.tumblast-save-" + std::to_string(getppid());
    const auto plain = [](const std::string& name) { std::ofstream(name) << "x"; };
    const auto linked = [&](const std::string& name) {
        plain(name);
        ASSERT_EQ(link(name.c_str(), "kept"), 0);
    };
    const auto anotherPlayers = [&](const std::string& name) {
        plain(name);
        ASSERT_EQ(chown(name.c_str(), NOBODY, NOBODY), 0);
    };
    const auto symbolic = [](const std::string& name) { ASSERT_EQ(symlink("mine.ini", name.c_str()), 0); };
    // Beside the file that settings.ini links to.
    const auto besideLinked = [&](const std::string& name) {
        ASSERT_EQ(rename("settings.ini", "real.ini"), 0);
        ASSERT_EQ(symlink("real.ini", "settings.ini"), 0);
        plain(name);
    };
    const struct {
        std::string name;
        std::function<void(const std::string&)> make;
        bool removed;
    } cases[] = {
        {ended, plain, true},
        {ended, linked, true},
        {ended, anotherPlayers, false},
        {ended, symbolic, false},
        {running, plain, false},
        {ended + "~", plain, false},
        {"settings.ini.tumblast-save-", plain, false},
        {"mine.ini" + ended.substr(12), plain, false},
        {"settings.ini.new", plain, true},
        {"settings.ini.new", linked, false},
        {"settings.ini.new", anotherPlayers, false},
        {"settings.ini.new", symbolic, false},
        {"settings.ini.new-a1B2c3", plain, false},
        {"settings.ini.new-backup", plain, false},
        {"real.ini.new", besideLinked, false},
    };
    for (const auto& c : cases) {
        TempDir dir;
        dir.write("settings.ini", "[Sound]\nsfx = 1\n");
        dir.write("mine.ini", "mine");
        c.make(c.name);
        // Made an hour before this run.
        const struct timespec hourAgo = {time(nullptr) - 3600, 0}, times[2] = {hourAgo, hourAgo};
        ASSERT_EQ(utimensat(AT_FDCWD, c.name.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << c.name;
        EXPECT_TRUE(changedValuesReadBack()) << c.name;
        EXPECT_EQ(exists(c.name), !c.removed) << c.name;
        EXPECT_EQ(dir.read("mine.ini"), "mine");
    }
}

}  // namespace
