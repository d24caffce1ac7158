#include <allegro.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "framework/config_file.h"
#include "framework/settings.h"
#include "support/test_support.h"

using namespace tumblast;
using tumblast::test::TempDir;

namespace {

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
        settings[SETTING_FULLSCREEN] = 1;
        settings[SETTING_GRAVITY] = 3;
        settings[SETTING_SFX] = 0;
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

}  // namespace
