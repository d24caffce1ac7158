#include "framework/settings.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "support/test_support.h"

using namespace tumblast;
using tumblast::test::TempDir;
using namespace std::string_literals;

namespace {

// Keeps the process's settings as the test found them.
class SettingsTest : public testing::Test {
protected:
    std::vector<int> values() { return std::vector<int>(settings, settings + SETTING_COUNT); }
    test::SettingsGuard saved;
};

const std::vector<int> defaults = {0, 3, 3, 3, 1, 2, 2, 2, 2, 2, 1, 1, 1, 2, 0, 0};

TEST_F(SettingsTest, FirstRunWithoutFileTakesTheDefaults) {
    TempDir dir;
    loadSettings();
    EXPECT_EQ(values(), defaults);
}

TEST_F(SettingsTest, PartialFileKeepsDefaultsForMissingKeys) {
    TempDir dir;
    dir.write("settings.ini", "[Gameplay]\ngravity = 4\n[Sound]\nsfx = 0\n");
    loadSettings();
    std::vector<int> expected = defaults;
    expected[SETTING_GRAVITY] = 4;
    expected[SETTING_SFX] = 0;
    EXPECT_EQ(values(), expected);
}

TEST_F(SettingsTest, EachAccessibilityKeyIsReadOnlyFromItsOwnSpelling) {
    TempDir dir;
    dir.write("settings.ini",
              "[Accessibility]\ncycle_speed = 4\ntap_speed = 3\nslow_shoot = 1\n"
              "[Accesibility]\nslow_shoot = 0\n");
    loadSettings();
    EXPECT_EQ(settings[SETTING_CYCLE_SPEED], 2) << "two s is not its section";
    EXPECT_EQ(settings[SETTING_TAP_SPEED], 0);
    EXPECT_EQ(settings[SETTING_SLOW_SHOOT], 1);
}

TEST_F(SettingsTest, OutOfRangeValuesAreClampedIntoTheirRange) {
    struct Case {
        const char* line;
        const char* section;
        int index;
        int expected;
    };
    const Case cases[] = {
        {"explosion_detail = 99", "Graphics", SETTING_EXPLOSION_DETAIL, 3},
        {"explosion_detail = -4", "Graphics", SETTING_EXPLOSION_DETAIL, 0},
        {"fullscreen = 7", "Graphics", SETTING_FULLSCREEN, 1},
        {"gravity = 5", "Gameplay", SETTING_GRAVITY, 4},
        {"friction = 4", "Gameplay", SETTING_FRICTION, 3},
        {"cycle_speed = 1000", "Accesibility", SETTING_CYCLE_SPEED, 4},
        {"slow_shoot = -1", "Accessibility", SETTING_SLOW_SHOOT, 0},
        {"speed = 3", "Gameplay", SETTING_SPEED, 3},
    };
    for (const Case& c : cases) {
        TempDir dir;
        dir.write("settings.ini", std::string("[") + c.section + "]\n" + c.line + "\n");
        loadSettings();
        EXPECT_EQ(settings[c.index], c.expected) << c.line;
    }
}

TEST_F(SettingsTest, SavingWritesAllSixteenKeysInTheirSections) {
    TempDir dir;
    loadSettings();
    for (int i = 0; i < SETTING_COUNT; i++) settings[i] = i % 2;
    saveSettings();

    std::map<std::string, std::string> sectionOf;
    std::map<std::string, int> valueOf;
    std::vector<std::string> sections;
    std::string section, text = dir.read("settings.ini");
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line[0] == '[') {
            section = line.substr(1, line.find(']') - 1);
            sections.push_back(section);
        } else if (line.find('=') != std::string::npos) {
            std::string key = line.substr(0, line.find_first_of(" ="));
            sectionOf[key] = section;
            valueOf[key] = std::stoi(line.substr(line.find('=') + 1));
        }
    }
    EXPECT_EQ(sections, (std::vector<std::string>{"Graphics", "Gameplay", "Sound", "Accesibility", "Accessibility"}));
    ASSERT_EQ(valueOf.size(), 16u);
    for (int i = 0; i < SETTING_COUNT; i++) {
        EXPECT_EQ(sectionOf[settingInfo[i].key], settingInfo[i].section) << settingInfo[i].key;
        EXPECT_EQ(valueOf[settingInfo[i].key], i % 2) << settingInfo[i].key;
    }

    for (int i = 0; i < SETTING_COUNT; i++) settings[i] = 0;
    loadSettings();
    for (int i = 0; i < SETTING_COUNT; i++) EXPECT_EQ(settings[i], i % 2);
}

TEST_F(SettingsTest, SavingReplacesTheFileWholeAndKeepsWhatElseItHeld) {
    TempDir dir;
    dir.write("settings.ini", "[Mine]\nnote = kept\n\n[Sound]\nsfx = 1\n");
    // Left over from a run that was cut short.
    dir.write("settings.ini.new", "[Sound]\nsfx = 1\nhalf");
    loadSettings();
    settings[SETTING_SFX] = 0;
    saveSettings();
    std::string text = dir.read("settings.ini");
    EXPECT_EQ(text.rfind("[Mine]\nnote = kept\n", 0), 0u) << text;
    EXPECT_NE(text.find("sfx = 0"), std::string::npos) << text;
    EXPECT_EQ(text.find("half"), std::string::npos) << text;
    EXPECT_EQ(access((dir.path() + "/settings.ini.new").c_str(), F_OK), -1) << "the temporary file is gone";
}

// Allegro's reader loops for ever on a code point above 2^30; the alarm turns
// such a hang into a failure.
const std::string badUtf8 = "\xFD\xA2\x99\x80\x84\xB5";

std::string repeated(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; i++) text += piece;
    return text;
}

// Each value is read as Allegro's config reader reads the same text, from the
// fuzz corpus and from files as players edit them by hand.
TEST_F(SettingsTest, EveryValueIsReadAsAllegroReadsIt) {
    std::vector<std::string> texts = test::fuzzCorpus("settings");
    ASSERT_FALSE(texts.empty());
    const std::string longNumber = std::string(70, '0') + "3";
    const std::vector<std::string> edited = {
        // The first of a key in its section is read, wherever its section's blocks are.
        "[Sound]\nsfx = 0\nsfx = 1\n[Graphics]\nclouds = 0\n[Sound]\nsfx = 1\nmusic = 0\n",
        "[sOUND]\nSfX = 0\n[GRAPHICS]\nCLOUDS = 0\n[gameplay]\nGravity = 4\n",
        // An empty value reads as the default, and so does a later one after it.
        "[Sound]\nsfx =\nsfx = 0\nmusic\nmusic = 0\n[Graphics]\nclouds =  \t\n",
        // Blanks and '=' between a key and its value.
        "[Sound]\n \t sfx\f=\v = 0\nmusic==0\n[Gameplay]\ngravity\t4\nspeed 3 = 1\n",
        // '#' ends a name; a line that starts with it is a comment.
        "[Sound]\nsfx#=0\n#music = 0\n[Graphics]#x\nclouds = 0\n[Gamepl#ay]\ngravity = 4\n",
        // Numbers as strtol reads them, its base from the prefix.
        "[Gameplay]\ngravity = 0x3\nfriction = 03\nspeed = 08\nshield_time = -1\ndown_time = +3\nblast_radius = 0x\n"
        "[Graphics]\nexplosion_detail = 4294967297\ndebris_detail = 99999999999999999999\nsmoke_detail = 1.9\n"
        "fullscreen = - 1\nclouds = 0X0\n",
        "[Gameplay]\ngravity = " + longNumber + "\nfriction = -" + longNumber + "\nspeed = 0x" + longNumber + "\n",
        "[Gameplay]\ngravity = 3on\nfriction = 1dB\nspeed = 4 ; fast\nshield_time = 1 = 3\n",
        // A value that does not start with a digit reads as 0.
        "[Gameplay]\ngravity = \x01\nfriction = on\nspeed = \xC3\xA9\nshield_time = \x7F\n[Sound]\nsfx = \0"s,
        // Every header ends the section before it, the game's or not; a line
        // that only looks like one does not.
        "[Sound]\n[Mine]\nsfx = 0\n[Graphics]\n[]\nclouds = 0\n[Gameplay]\n[\ngravity = 4\n[Gamepl=ay]\nfriction = 0\n"
        "[Gameplay] note\nspeed = 4\n[Game play]\nshield_time = 3\n",
        "[Graphics]\nclouds = 1\n[Mine]\nclouds = 0\n[Gr\xC3\xA4phics]\nclouds = 0\n[Graphics]\0\nfullscreen = 1\n"s,
        // Keys above every header are in no section.
        "sfx = 0\nclouds = 0\n[Sound]\n",
        // Line ends of every kind, and none at the end.
        "[Sound]\r\nsfx = 0\r\n[Graphics]\rclouds = 0\r[Gameplay]\n\rgravity = 4\n\n\r\rspeed = 3",
        // Bytes beyond ASCII, zero bytes and a byte-order mark are plain characters.
        "[Sound]\nsfx = 0 \xE9t\xE9\n[Graphics]\nclouds\xC2\xA0= 0\nfullscreen\0 = 1\n\0[Gameplay]\ngravity = 4\0 x\n"s,
        "\xEF\xBB\xBF[Sound]\nsfx = 0\n[Gameplay]\n\xEF\xBB\xBFgravity = 4\nspeed\xE3\x80\x80= 3\n",
        // Each Accessibility key only from its own spelling.
        "[Accessibility]\ncycle_speed = 4\n[Accesibility]\nslow_shoot = 1\ntap_speed = 3\n[ACCESSIBILITY]\nslow_shoot = 1\n",
        "[Sound]\nsfx = 0 " + badUtf8 + "\n" + badUtf8 + "\n[Gameplay]\ngravity = 4\n# " + repeated("\xC3\xA9", 200) + "\n",
    };
    texts.insert(texts.end(), edited.begin(), edited.end());
    for (const std::string& text : texts) {
        TempDir dir;
        dir.write("settings.ini", text);
        loadSettings();
        EXPECT_EQ(values(), test::settingsAllegroReads(text)) << testing::PrintToString(text.substr(0, 300));
    }
}

// A full file of the game's keys at their defaults, without one setting's
// key, and that setting's section with `lines` at the end.
std::string fileAround(int setting, const std::string& lines) {
    std::string text, section;
    for (int i = 0; i < SETTING_COUNT; i++) {
        if (section != settingInfo[i].section) text += std::string("[") + (section = settingInfo[i].section) + "]\n";
        if (i != setting) text += std::string(settingInfo[i].key) + " = " + std::to_string(settingInfo[i].defaultValue) + "\n";
    }
    return text + "[" + settingInfo[setting].section + "]\n" + lines + "\n";
}

// A change replaces exactly the number Allegro read, on the one line it read
// it from: text glued to the number or after it, and the key's other lines,
// stay as they were.
TEST_F(SettingsTest, AChangeReplacesOnlyTheNumberOnTheLineItIsReadFrom) {
    struct Case {
        const char* lines;
        int setting, value;
        const char* saved;
    };
    const Case cases[] = {
        {"sfx = 1on", SETTING_SFX, 0, "sfx = 0on"},
        {"sfx = 1dB", SETTING_SFX, 0, "sfx = 0dB"},
        {"sfx = 1 ; sound on", SETTING_SFX, 0, "sfx = 0 ; sound on"},
        {"sfx=+1", SETTING_SFX, 0, "sfx=0"},
        {"sfx = 0x1", SETTING_SFX, 0, "sfx = 0"},
        {"sfx = on", SETTING_SFX, 1, "sfx = 1on"},
        {"sfx", SETTING_SFX, 0, "sfx = 0"},
        {"sfx =", SETTING_SFX, 0, "sfx =0"},
        {"sfx# quiet", SETTING_SFX, 1, "sfx = 1# quiet"},
        {"gravity = 1.5", SETTING_GRAVITY, 3, "gravity = 3.5"},
        {"gravity=-0x", SETTING_GRAVITY, 3, "gravity=3x"},
        // Where the text after the number would run on into the new one
        // ("0x5", "38"), it goes with the old number.
        {"sfx = 1x5 ; hex", SETTING_SFX, 0, "sfx = 0 ; hex"},
        {"gravity = 08 g", SETTING_GRAVITY, 3, "gravity = 3 g"},
        // Of the key's lines, only the one that is read changes.
        {"SFX = 1\nsfx = 1\n[Mine]\nsfx = 1\n[sound]\nsfx = 1", SETTING_SFX, 0,
         "SFX = 0\nsfx = 1\n[Mine]\nsfx = 1\n[sound]\nsfx = 1"},
        {"sfx =\nsfx = 0", SETTING_SFX, 0, "sfx =0\nsfx = 0"},
        {"gravity = 4\n[Gameplay]\ngravity = 4", SETTING_GRAVITY, 0, "gravity = 0\n[Gameplay]\ngravity = 4"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        dir.write("settings.ini", fileAround(c.setting, c.lines));
        loadSettings();
        ASSERT_NE(settings[c.setting], c.value) << c.lines;
        settings[c.setting] = c.value;
        saveSettings();
        EXPECT_EQ(dir.read("settings.ini"), fileAround(c.setting, c.saved)) << c.lines;
        settings[c.setting] = -1;
        loadSettings();
        EXPECT_EQ(settings[c.setting], c.value) << c.lines;
    }
}

// Lines Allegro's reader cannot take whole never reach it: the keys around
// them are read, and they are kept byte for byte.
TEST_F(SettingsTest, LinesAllegroCannotReadAreKeptAndTheKeysAroundThemRead) {
    const std::string lines[] = {
        badUtf8,
        "# caf\xE9",                  // Latin-1
        "\xFF",
        "\xC0\x80",                   // overlong zero
        "\xED\xA0\x80",               // surrogate
        "\xF4\x90\x80\x80",           // above U+10FFFF
        "\0"s,
        "sfx = 1",                    // the second one is not read
        // Allegro writes past its line buffer when a character of two bytes
        // ends the line at 256 bytes.
        "# " + repeated("\xC3\xA9", 127),
        "# " + repeated("\xC3\xA9", 200),
        "# " + repeated("x", 100000),
    };
    for (const std::string& line : lines) {
        for (const char* end : {"\n", ""}) {
            TempDir dir;
            // Their sections whole, so that nothing is added among these lines.
            const std::string text = "[Sound]\nmusic = 1\nsfx = 0 " + line + "\n" + line +
                                     "\n[Gameplay]\ngravity = 4\nfriction = 2\nspeed = 2\nshield_time = 2\n"
                                     "down_time = 2\nblast_radius = 1\n" +
                                     line + end;
            dir.write("settings.ini", text);
            alarm(10);
            loadSettings();
            std::vector<int> expected = defaults;
            expected[SETTING_SFX] = 0;
            expected[SETTING_GRAVITY] = 4;
            EXPECT_EQ(values(), expected) << testing::PrintToString(line);
            settings[SETTING_GRAVITY] = 3;
            saveSettings();
            alarm(0);
            std::string written = dir.read("settings.ini");
            std::string changed = text;
            changed[changed.find("gravity = 4") + 10] = '3';
            EXPECT_TRUE(written.rfind(changed, 0) == 0) << testing::PrintToString(line) << "\n" << written.substr(0, 300);
            settings[SETTING_GRAVITY] = 0;
            loadSettings();
            EXPECT_EQ(settings[SETTING_GRAVITY], 3) << "the new file reads back";
        }
    }
}

TEST_F(SettingsTest, CleanTextBeyondAsciiIsReadAsBefore) {
    TempDir dir;
    dir.write("settings.ini", "# r\xC3\xA9glages \xE2\x82\xAC \xF0\x9F\x8E\xAE\n[Gameplay]\ngravity = 4\n");
    loadSettings();
    EXPECT_EQ(settings[SETTING_GRAVITY], 4);
    saveSettings();
    EXPECT_NE(dir.read("settings.ini").find("r\xC3\xA9glages"), std::string::npos) << "other lines are kept";
}

TEST_F(SettingsTest, WhatIsWrittenReadsBackAsItWasEvenAfterAStrangeFile) {
    TempDir dir;
    dir.write("settings.ini", "# kept\r\n[Gamepl=ay]\r\ngravity = 4\r\n[Sound]\r\nsfx = 0\r\n");
    loadSettings();
    // Allegro writes that section back as "[Gameplay]".
    EXPECT_EQ(settings[SETTING_GRAVITY], 2) << "not its section";
    saveSettings();
    loadSettings();
    EXPECT_EQ(settings[SETTING_GRAVITY], 2) << dir.read("settings.ini");
    EXPECT_EQ(settings[SETTING_SFX], 0);
}

// Allegro adds a missing key after the first blank line below its section's
// header; with no blank lines that is the end of the file, in another section.
TEST_F(SettingsTest, AFileWithoutBlankLinesKeepsEveryValueAndDoesNotGrow) {
    TempDir dir;
    dir.write("settings.ini", "[Graphics]\nfullscreen = 1\n[Gameplay]\ngravity = 4\n");
    loadSettings();
    settings[SETTING_SFX] = 0;
    saveSettings();
    std::string first = dir.read("settings.ini");
    for (int run = 0; run < 2; run++) {
        loadSettings();
        EXPECT_EQ(settings[SETTING_FULLSCREEN], 1) << first;
        EXPECT_EQ(settings[SETTING_GRAVITY], 4) << first;
        EXPECT_EQ(settings[SETTING_SFX], 0) << first;
        saveSettings();
    }
    EXPECT_EQ(dir.read("settings.ini"), first) << "a second and third save change nothing";
}

// A full disk stops the save, beside the file or in place: the old file
// stays as it was and no part-written file is left.
TEST_F(SettingsTest, ASaveThatCannotBeWrittenLeavesTheOldFile) {
    const std::string old = "[Sound]\nsfx = 1\n\n[Gameplay]\ngravity = 4\n";
    for (bool inPlace : {false, true}) {
        TempDir dir;
        dir.write("settings.ini", old);
        if (inPlace) {
            ASSERT_EQ(link("settings.ini", "other.ini"), 0);
        }
        loadSettings();
        settings[SETTING_SFX] = 0;
        struct rlimit was;
        getrlimit(RLIMIT_FSIZE, &was);
        void (*previous)(int) = signal(SIGXFSZ, SIG_IGN);
        struct rlimit none = was;
        none.rlim_cur = 0;
        setrlimit(RLIMIT_FSIZE, &none);
        saveSettings();
        setrlimit(RLIMIT_FSIZE, &was);
        signal(SIGXFSZ, previous);
        EXPECT_EQ(dir.read("settings.ini"), old) << inPlace;
        DIR* folder = opendir(".");
        int names = 0;
        while (readdir(folder)) names++;
        closedir(folder);
        EXPECT_EQ(names, inPlace ? 4 : 3) << "only the file, its other name, . and ..";
    }
}

TEST_F(SettingsTest, OnlyARegularFileIsReadOrWritten) {
    TempDir dir;
    ASSERT_EQ(mkdir("settings.ini", 0755), 0);
    int watch = inotify_init1(IN_NONBLOCK);
    inotify_add_watch(watch, "settings.ini", IN_OPEN);
    alarm(10);
    loadSettings();
    EXPECT_EQ(values(), defaults);
    saveSettings();
    alarm(0);
    alignas(inotify_event) char events[4096];
    EXPECT_LE(read(watch, events, sizeof events), 0) << "the folder was opened";
    close(watch);
    struct stat info;
    ASSERT_EQ(stat("settings.ini", &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode)) << "left as it was";
}

TEST(DataPath, JoinsRelativePathsToTheProgramFolder) {
    std::string folder = programFolder;
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    const char* first = dataPath("gfx/tanks/body.tga");
    EXPECT_EQ(std::string(first), folder + "gfx/tanks/body.tga");
    const char* second = dataPath("fonts/wet.pcx");
    EXPECT_EQ(first, second) << "one shared buffer";
    EXPECT_EQ(std::string(first), folder + "fonts/wet.pcx");
    EXPECT_STREQ(dataPath("/etc/hostname"), "/etc/hostname");
}

TEST(DataPath, FoldersAndPathsOfAnyLengthAreJoinedWhole) {
    std::string saved = programFolder;
    for (size_t length : {1022u, 1023u, 1024u, 2048u, 4000u, 12000u}) {
        programFolder = "/" + std::string(length - 2, 'd') + "/";
        EXPECT_EQ(std::string(dataPath("gfx/tanks/body.tga")), programFolder + "gfx/tanks/body.tga") << length;
        std::string absolute = "/" + std::string(length, 'a');
        EXPECT_EQ(std::string(dataPath(absolute.c_str())), absolute) << length;
    }
    programFolder = saved;
}

TEST(DataPath, TheProgramFolderIsTheFolderOfTheRunningProgram) {
    char link[8192];
    ssize_t length = readlink("/proc/self/exe", link, sizeof link);
    ASSERT_GT(length, 0);
    std::string executable(link, length);
    EXPECT_EQ(programFolder, executable.substr(0, executable.rfind('/') + 1));
}

}  // namespace
