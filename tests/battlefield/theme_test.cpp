/*
 * Checks Theme::load against a scratch misc/themes.ini and gfx/clouds pictures. It covers which
 * keys load reads and how it clamps them, and that it loads the background first and then the
 * clouds in order. It also covers that any failure returns nullptr with one recorded message and
 * releases every texture made so far. Two probes look past the return value: OpenWatch records
 * which cloud files were opened, and liveTextures snapshots OpenGL texture names so a test can
 * compare the sets before and after. The fixture only makes the folders, so each test writes its
 * own theme text before calling load.
 */
#include "battlefield/theme.h"

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "framework/gl.h"
#include "framework/sprite.h"
#include "support/test_support.h"

using namespace tumblast;
using tumblast::test::MessageRecorder;
using tumblast::test::TempDir;

namespace {

// A picture of one colour, saved as a TGA with its alpha.
void writeTga(const std::string& path, int w, int h, int r, int g, int b, int a) {
    // A 32-bit bitmap keeps the alpha byte, so the saved TGA carries it; save_bitmap chooses the
    // TGA format from the file extension.
    BITMAP* picture = create_bitmap_ex(32, w, h);
    clear_to_color(picture, makeacol32(r, g, b, a));
    // ASSERT_EQ inside a void helper only returns from this helper, so a failed save is reported
    // but the calling test carries on.
    ASSERT_EQ(save_bitmap(path.c_str(), picture, nullptr), 0) << path;
    destroy_bitmap(picture);
}

// Which files of a folder get opened while it lives.
class OpenWatch {
public:
    explicit OpenWatch(const std::string& folder) {
        // Non-blocking, so opened() returns once the queued events are drained instead of waiting
        // for more; IN_OPEN reports each open of an entry in the watched folder.
        fd = inotify_init1(IN_NONBLOCK);
        inotify_add_watch(fd, folder.c_str(), IN_OPEN);
    }
    ~OpenWatch() { close(fd); }
    std::set<std::string> opened() {
        std::set<std::string> names;
        alignas(inotify_event) char buffer[4096];
        ssize_t n;
        // On an empty non-blocking queue read returns -1, which ends the loop; a single read may
        // hold several events back to back.
        while ((n = read(fd, buffer, sizeof buffer)) > 0) {
            for (char* p = buffer; p < buffer + n;) {
                auto* event = reinterpret_cast<inotify_event*>(p);
                // Events about the watched folder itself carry no name (len 0), so only files
                // inside it are collected.
                if (event->len) names.insert(event->name);
                // Each record is the fixed header followed by len bytes of padded name, so this
                // steps to the next record.
                p += sizeof(inotify_event) + event->len;
            }
        }
        return names;
    }

private:
    int fd;
};

// Every texture name OpenGL holds at the moment.
std::set<GLuint> liveTextures() {
    std::set<GLuint> names;
    // Only names 1 to 4095 are probed, so a texture named above that would not show up; name 0 is
    // never a texture.
    for (GLuint name = 1; name < 4096; name++)
        if (glIsTexture(name)) names.insert(name);
    return names;
}

// A folder with its own themes.ini and cloud pictures. Backgrounds still come
// from the program's folder, so themes that need one are called "greens".
class ThemeFiles : public testing::Test {
protected:
    void SetUp() override {
        // Relative paths, the same ones the expected messages name, such as
        // 'gfx/clouds/greens_2.tga'.
        mkdir("misc", 0755);
        mkdir("gfx", 0755);
        mkdir("gfx/clouds", 0755);
    }
    void themes(const std::string& text) { dir.write("misc/themes.ini", text); }
    // Writes gfx/clouds/greens_<i>.tga, the name load asks for as cloud i, counting from 1.
    void cloud(int i, int w = 64, int h = 32) {
        writeTga("gfx/clouds/greens_" + std::to_string(i) + ".tga", w, h, 250, 250, 250, 200);
    }

    TempDir dir;
    MessageRecorder messages;
};

// A complete theme with three clouds; ReadsEveryKeyAndPicture checks each of its values.
const char* greens3 =
    "[greens]\nexists = 1\nclouds_count = 3\nclouds_layer_top = 8\nclouds_layer_bottom = 270\n"
    "clouds_on_screen = 3\nbackground_color_r = 55\nbackground_color_g = 157\nbackground_color_b = 255\n";

TEST_F(ThemeFiles, ReadsEveryKeyAndPicture) {
    themes(greens3);
    cloud(1, 64, 32);
    cloud(2, 100, 50);  // not a power of two: rescaled into its texture
    cloud(3, 16, 16);
    std::set<GLuint> before = liveTextures();
    Theme* theme = Theme::load("greens");
    ASSERT_NE(theme, nullptr);
    EXPECT_TRUE(messages.messages().empty());
    EXPECT_EQ(theme->cloudsCount, 3);
    EXPECT_EQ(theme->cloudsLayerTop, 8);
    EXPECT_EQ(theme->cloudsLayerBottom, 270);
    EXPECT_EQ(theme->cloudsOnScreen, 3);
    // Channels are divided by 255: 55 / 255 ≈ 0.2157, 157 / 255 ≈ 0.6157, and 255 gives exactly 1.
    // Alpha is set to 1.
    EXPECT_NEAR(theme->backgroundColor[0], 0.2157, 1e-4);
    EXPECT_NEAR(theme->backgroundColor[1], 0.6157, 1e-4);
    EXPECT_EQ(theme->backgroundColor[2], 1);
    EXPECT_EQ(theme->backgroundColor[3], 1);

    ASSERT_NE(theme->background, nullptr);
    // The background comes from the program's own files and is drawn unblended from its top-left
    // corner.
    EXPECT_EQ(theme->background->width, 800);
    EXPECT_EQ(theme->background->height, 600);
    EXPECT_EQ(theme->background->blendMode, BLEND_NONE);
    EXPECT_EQ(theme->background->anchorX, 0);
    EXPECT_EQ(theme->background->anchorY, 0);

    ASSERT_NE(theme->clouds, nullptr);
    const int sizes[3][2] = {{64, 32}, {100, 50}, {16, 16}};
    for (int i = 0; i < 3; i++) {
        ASSERT_NE(theme->clouds[i].texture, nullptr);
        EXPECT_TRUE(glIsTexture(*theme->clouds[i].texture));
        // Width and height keep the picture's own size, also for the 100 x 50 picture that is
        // rescaled inside its texture.
        EXPECT_EQ(theme->clouds[i].width, sizes[i][0]);
        EXPECT_EQ(theme->clouds[i].height, sizes[i][1]);
    }
    // Four new textures: the background and one per cloud. Deleting the theme must give back
    // exactly these.
    EXPECT_EQ(liveTextures().size(), before.size() + 4);
    delete theme;
    EXPECT_EQ(liveTextures(), before) << "background and clouds released";
}

TEST_F(ThemeFiles, AnUndefinedThemeLoadsNothing) {
    // exists = 0 hides a section that is present, while 'absent' has no section at all; both must
    // fail with the same message.
    themes("[hidden]\nexists = 0\nclouds_count = 1\n[greens]\nexists = 1\nclouds_count = 1\n");
    cloud(1);
    struct Case {
        const char* name;
        const char* message;
    };
    for (Case c : {Case{"hidden", "Theme 'hidden' doesn't exist."},
                   Case{"absent", "Theme 'absent' doesn't exist."}}) {
        SCOPED_TRACE(c.name);
        messages.clear();
        std::set<GLuint> before = liveTextures();
        // A fresh watch for each case, so only opens made during this load show up.
        OpenWatch watch("gfx/clouds");
        EXPECT_EQ(Theme::load(c.name), nullptr);
        EXPECT_EQ(messages.messages(), std::vector<std::string>{c.message});
        // Nothing in the cloud folder is opened, so the existence check must come before any
        // picture is read.
        EXPECT_TRUE(watch.opened().empty());
        EXPECT_EQ(liveTextures(), before);
    }
}

TEST_F(ThemeFiles, WithoutAThemeFileNoThemeExists) {
    // No themes.ini was written in this test, so the file itself is missing.
    EXPECT_EQ(Theme::load("greens"), nullptr);
    EXPECT_EQ(messages.messages(), std::vector<std::string>{"Theme 'greens' doesn't exist."});
}

TEST_F(ThemeFiles, NoCloudPicturesMeansNoCloudsAtAll) {
    // A zero count and a negative count both mean no clouds; themes() rewrites the file on each
    // round.
    for (const char* count : {"0", "-2"}) {
        SCOPED_TRACE(count);
        themes(std::string("[greens]\nexists = 1\nclouds_on_screen = 3\nclouds_count = ") + count + "\n");
        cloud(1);
        OpenWatch watch("gfx/clouds");
        Theme* theme = Theme::load("greens");
        ASSERT_NE(theme, nullptr);
        EXPECT_NE(theme->background, nullptr);
        // clouds_on_screen = 3 is given, yet it is dropped to 0 because there is no cloud picture.
        EXPECT_EQ(theme->clouds, nullptr);
        EXPECT_EQ(theme->cloudsCount, 0);
        EXPECT_EQ(theme->cloudsOnScreen, 0) << "no picture to place a cloud with";
        EXPECT_TRUE(watch.opened().empty()) << "no cloud picture is opened";
        EXPECT_TRUE(messages.messages().empty());
        delete theme;
    }
}

TEST_F(ThemeFiles, AbsentKeysReadAsZero) {
    // A value of 7 still defines the theme, and every other key is left out.
    themes("[greens]\nexists = 7\n");
    Theme* theme = Theme::load("greens");
    ASSERT_NE(theme, nullptr);
    EXPECT_EQ(theme->cloudsLayerTop, 0);
    EXPECT_EQ(theme->cloudsLayerBottom, 0);
    // Missing colour keys give black with full alpha, not a transparent colour.
    const float black[4] = {0, 0, 0, 1};
    for (int i = 0; i < 4; i++) EXPECT_EQ(theme->backgroundColor[i], black[i]);
    delete theme;
}

TEST_F(ThemeFiles, AMissingCloudPictureUndoesEverything) {
    themes(greens3);
    cloud(1);
    cloud(3);
    // The snapshot is taken before load, so the background and greens_1 textures made during load
    // must be gone again afterwards.
    std::set<GLuint> before = liveTextures();
    OpenWatch watch("gfx/clouds");
    // Clouds load in order 1, 2, 3, and the first missing picture ends the load.
    EXPECT_EQ(Theme::load("greens"), nullptr);
    EXPECT_EQ(messages.messages(), std::vector<std::string>{"Unable to load bitmap 'gfx/clouds/greens_2.tga'"});
    EXPECT_EQ(watch.opened(), std::set<std::string>{"greens_1.tga"}) << "the third is never opened";
    EXPECT_EQ(liveTextures(), before) << "the background and the first cloud are released";
}

TEST_F(ThemeFiles, AMissingBackgroundStopsBeforeTheClouds) {
    // misty has no background picture in the program's folder, unlike greens.
    themes("[misty]\nexists = 1\nclouds_count = 1\n");
    writeTga("gfx/clouds/misty_1.tga", 8, 8, 1, 2, 3, 4);
    OpenWatch watch("gfx/clouds");
    EXPECT_EQ(Theme::load("misty"), nullptr);
    EXPECT_EQ(messages.messages(), std::vector<std::string>{"Unable to load bitmap 'gfx/back/misty.jpg'"});
    // The background is loaded before any cloud, so misty_1.tga is never opened.
    EXPECT_TRUE(watch.opened().empty());
}

TEST_F(ThemeFiles, ADamagedThemeFileHoldsNoTheme) {
    cloud(1);
    // Two texts are tried: raw bytes with no section, and greens3 followed by one extra line
    // holding byte 0xFE. Both must leave no theme, even though the second holds every greens key.
    for (std::string text : {std::string("\xFD\xA2\x99\x80\x84\xB5"), std::string(greens3) + "\xFE\n"}) {
        messages.clear();
        themes(text);
        // If load has not returned within 10 seconds, SIGALRM ends the process, so a hang in
        // parsing fails the run instead of stalling it; alarm(0) cancels the timer.
        alarm(10);
        EXPECT_EQ(Theme::load("greens"), nullptr);
        alarm(0);
        EXPECT_EQ(messages.messages(), std::vector<std::string>{"Theme 'greens' doesn't exist."});
    }
    std::remove("misc/themes.ini");
    // A folder under the file's name cannot be read as a file, and that must count as having no
    // theme file.
    ASSERT_EQ(mkdir("misc/themes.ini", 0755), 0);
    messages.clear();
    EXPECT_EQ(Theme::load("greens"), nullptr) << "a folder is no theme file";
    EXPECT_EQ(messages.messages(), std::vector<std::string>{"Theme 'greens' doesn't exist."});
}

TEST_F(ThemeFiles, ValuesNoThemeCanNeedAreBroughtIntoRange) {
    cloud(1);
    // Every value lies outside the range load accepts: at most 100 clouds on screen, layers
    // between -10000 and 10000, and colour channels between 0 and 255 before scaling.
    themes("[greens]\nexists = 1\nclouds_count = 1\nclouds_on_screen = 100000\n"
           "clouds_layer_top = -2147483648\nclouds_layer_bottom = 2147483647\n"
           "background_color_r = 9999\nbackground_color_g = -5\nbackground_color_b = 2147483647\n");
    Theme* theme = Theme::load("greens");
    ASSERT_NE(theme, nullptr);
    EXPECT_EQ(theme->cloudsOnScreen, 100);
    EXPECT_EQ(theme->cloudsLayerTop, -10000);
    EXPECT_EQ(theme->cloudsLayerBottom, 10000);
    // 9999 clamps to 255 and -5 to 0, which give 1 and 0 after division by 255; the largest int
    // also gives 1.
    const float color[4] = {1, 0, 1, 1};
    for (int i = 0; i < 4; i++) EXPECT_EQ(theme->backgroundColor[i], color[i]);
    EXPECT_TRUE(messages.messages().empty());
    delete theme;
}

TEST_F(ThemeFiles, MorePicturesThanAnyThemeNeedsFailOnTheFirstMissingOne) {
    cloud(1);
    cloud(2);
    // A huge count is not refused up front: load opens greens_1 and greens_2, then stops at the
    // missing greens_3.
    themes("[greens]\nexists = 1\nclouds_count = 2147483647\nclouds_on_screen = 3\n");
    std::set<GLuint> before = liveTextures();
    EXPECT_EQ(Theme::load("greens"), nullptr);
    EXPECT_EQ(messages.messages(), std::vector<std::string>{"Unable to load bitmap 'gfx/clouds/greens_3.tga'"});
    // Both loaded clouds and the background are released again.
    EXPECT_EQ(liveTextures(), before);
}

TEST_F(ThemeFiles, ADamagedCloudPictureIsOneThatCannotBeLoaded) {
    themes(greens3);
    cloud(1);
    // 64 x 32 x 32 bits claimed, then one run of 128 pixels.
    const unsigned char damaged[23] = {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 64, 0, 32, 0, 32, 8, 0xFF, 250, 250, 250, 200};
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before load reads it.
    std::ofstream("gfx/clouds/greens_2.tga", std::ios::binary).write(reinterpret_cast<const char*>(damaged), 23);
    cloud(3);
    std::set<GLuint> before = liveTextures();
    EXPECT_EQ(Theme::load("greens"), nullptr);
    EXPECT_EQ(messages.messages(), std::vector<std::string>{"Unable to load bitmap 'gfx/clouds/greens_2.tga'"});
    EXPECT_EQ(liveTextures(), before);
}

TEST_F(ThemeFiles, LongThemeNamesMakeWholePaths) {
    // About the longest section name Allegro's configuration reader accepts.
    const std::string name(250, 'n');
    // Only the section is given, so load fails on the background, and that path must hold all 250
    // characters of the name.
    themes("[" + name + "]\nexists = 1\n");
    EXPECT_EQ(Theme::load(name.c_str()), nullptr);
    EXPECT_EQ(messages.messages(), std::vector<std::string>{"Unable to load bitmap 'gfx/back/" + name + ".jpg'"});
}

}  // namespace
