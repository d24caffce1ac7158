/*
 * Checks Font against a generated 8-bit PCX sheet and metrics file. The sheet has 64-pixel cells,
 * 16 to a row, starting at code 32. Metrics keys count from that first code, and a glyph's width
 * is cut from the centre of its cell. Later tests cover how text is placed and scaled, that GL
 * state is restored after drawing, how printf truncates, which messages load failures give, and
 * that FontManager loads each font only once, caching both successes and failures.
 */
#include "framework/font.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "framework/gl.h"
#include "framework/settings.h"
#include "support/screen_pixels.h"
#include "support/test_support.h"

using namespace tumblast;
using namespace tumblast::test;

namespace {

using Box = ScreenPixels::Box;
using Messages = std::vector<std::string>;

// Writes a glyph sheet of one pixel value in the given depth, 1024 x 384.
void writeSheet(const std::string& path, int depth, int value = 255) {
    // An 8-bit sheet stores the value as a palette index, while other depths get a grey of that
    // value. The palette uses i / 4 because Allegro palette components range from 0 to 63.
    BITMAP* sheet = create_bitmap_ex(depth, 1024, 384);
    clear_to_color(sheet, depth == 8 ? value : makecol_depth(depth, value, value, value));
    PALETTE grey;
    for (int i = 0; i < 256; i++) grey[i].r = grey[i].g = grey[i].b = i / 4;
    ASSERT_EQ(save_pcx(path.c_str(), sheet, grey), 0);
    destroy_bitmap(sheet);
}

// A font of solid cells: "A" 31 pixels wide, "B" 30, "C" 34, no space, the rest by default.
class FontTest : public testing::Test {
protected:
    void SetUp() override {
        glClearColor(0, 0, 0, 1);
        glLoadIdentity();
        sheetPath = folder.path() + "/test.pcx";
        metricsPath = folder.path() + "/test.metrics";
        writeSheet(sheetPath, 8);
        // Metrics keys are codes minus 32: key 33 is 'A' (65), key 34 is 'B', key 35 is 'C', and
        // key 0 makes the space absent.
        folder.write("test.metrics", "[chr]\n33 = 31\n34 = 30\n35 = 34\n0 = 0\n");
        sheetFont.reset(tumblast::Font::load(sheetPath.c_str(), metricsPath.c_str()));
        ASSERT_TRUE(sheetFont);
    }
    TempDir folder;
    std::string sheetPath, metricsPath;
    std::unique_ptr<const tumblast::Font> sheetFont;
};

// Each glyph is centred in its cell. 'A' is index 33, so row 2, column 1, covering x 64 to 127
// with centre 96. A width of 31 gives 81 to 112. '%' (index 5) has no key, so it takes the default
// 10 pixels: 347 to 357 around 352. '~' (index 94) sits in row 5, column 14.
TEST_F(FontTest, GlyphsAreCutFromTheirCellsByTheMetricsWidth) {
    struct Case {
        char c;
        bool present;
        int left, right, top;  // sheet pixels
    } cases[] = {
        {'A', true, 81, 112, 128},    // 31: the odd pixel on the right
        {'B', true, 145, 175, 128},   // 30: 15 on each side of 160
        {'%', true, 347, 357, 0},     // key 5 missing: width 10
        {'~', true, 923, 933, 320},   // the last row
        {' ', false, 0, 0, 0},        // width 0: absent
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("'") + c.c + "'");
        const Glyph& g = sheetFont->glyphs[static_cast<int>(c.c)];
        EXPECT_EQ(g.present, c.present);
        if (!c.present) continue;
        EXPECT_DOUBLE_EQ(g.uMin, c.left / 1024.0);
        EXPECT_DOUBLE_EQ(g.uMax, c.right / 1024.0);
        EXPECT_DOUBLE_EQ(g.vMin, c.top / 1024.0);
        // Cells are 63.9 sheet pixels tall, and v is divided by 1024 because the texture is padded
        // to 1024 pixels high.
        EXPECT_DOUBLE_EQ(g.vMax, (c.top + 63.9) / 1024.0);
    }
    // 81 / 1024 = 0.0791015625 and (128 + 63.9) / 1024 = 0.18740234375, written out so a change of
    // divisor shows up.
    EXPECT_DOUBLE_EQ(sheetFont->glyphs['A'].uMin, 0.0791015625);
    EXPECT_DOUBLE_EQ(sheetFont->glyphs['A'].vMax, 0.18740234375);
    for (int code = 0; code < 32; code++) EXPECT_FALSE(sheetFont->glyphs[code].present) << code;

    // One alpha-only texture, padded to 1024 x 1024.
    glBindTexture(GL_TEXTURE_2D, *sheetFont->texture);
    GLint w, h, format;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_EQ(w, 1024);
    EXPECT_EQ(h, 1024);
    EXPECT_TRUE(format == GL_ALPHA || format == GL_ALPHA8) << std::hex << format;
}

TEST_F(FontTest, WithoutMetricsEveryGlyphIsTenPixelsWide) {
    // With no metrics file at all, every code from 32 to 127 is present, the space included, each
    // 10 pixels wide.
    std::unique_ptr<tumblast::Font> plain(tumblast::Font::load(sheetPath.c_str(), (folder.path() + "/none.metrics").c_str()));
    ASSERT_TRUE(plain);
    for (int code = 32; code < 128; code++) {
        EXPECT_TRUE(plain->glyphs[code].present) << code;
        EXPECT_DOUBLE_EQ(plain->glyphs[code].uMax - plain->glyphs[code].uMin, 10 / 1024.0) << code;
    }
}

TEST_F(FontTest, DamagedMetricsReadAsNoMetricsWithoutAWord) {
    MessageRecorder messages;
    folder.write("bad.metrics", "[chr]\n33 = 31\n\xFD\xA2\x99\x80\x84\xB5\n");
    // SIGALRM ends the process if the load hangs on the stray bytes; alarm(0) cancels it once the
    // load returns.
    alarm(10);
    std::unique_ptr<tumblast::Font> font(tumblast::Font::load(sheetPath.c_str(), (folder.path() + "/bad.metrics").c_str()));
    alarm(0);
    ASSERT_TRUE(font);
    // The whole file is ignored, valid first entry included, so 'A' falls back to 10 pixels
    // instead of 31, and nothing is reported.
    EXPECT_DOUBLE_EQ(font->glyphs['A'].uMax - font->glyphs['A'].uMin, 10 / 1024.0);
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(FontTest, WidthsBeyondTheCellAreBroughtIntoIt) {
    struct Case {
        const char* value;
        bool present;
        int pixels;
    };
    // Widths over 64, including values beyond the int range, are clamped to the 64-pixel cell.
    // Negative widths make the glyph absent, and 63 is kept as given.
    const Case cases[] = {
        {"2147483647", true, 64}, {"65", true, 64}, {"64", true, 64},         {"63", true, 63},
        {"-1", false, 0},         {"-2147483648", false, 0}, {"99999999999", true, 64},
    };
    for (const Case& c : cases) {
        folder.write("wide.metrics", std::string("[chr]\n33 = ") + c.value + "\n");
        std::unique_ptr<tumblast::Font> font(
            tumblast::Font::load(sheetPath.c_str(), (folder.path() + "/wide.metrics").c_str()));
        ASSERT_TRUE(font);
        const Glyph& a = font->glyphs['A'];  // column 1 of row 2: pixels 64 to 127
        EXPECT_EQ(a.present, c.present) << c.value;
        if (!c.present) continue;
        EXPECT_DOUBLE_EQ((a.uMax - a.uMin) * 1024, c.pixels) << c.value;
        EXPECT_GE(a.uMin * 1024, 64) << c.value;
        EXPECT_LE(a.uMax * 1024, 128) << c.value;
        // Drawing with each clamped width makes sure a full-cell glyph can be drawn as well as
        // measured.
        font->drawText(10, 10, TextStyle().scaled(0.4), "AAAA");
    }
}

// Pixels whose centres lie inside [from, to).
int firstPixel(double from) { return static_cast<int>(std::ceil(from - 0.5)); }
// Pixel k has its centre at k + 0.5. For example, firstPixel(11.2) = ceil(10.7) = 11 and
// lastPixel(23.9) = ceil(23.4) - 1 = 23.
int lastPixel(double to) { return static_cast<int>(std::ceil(to - 0.5)) - 1; }

TEST_F(FontTest, TextIsPlacedOnItsPointByTheAlignment) {
    struct Case {
        const char* text;
        double alignX, alignY, sx, sy;
        int widthPixels;
    } cases[] = {
        {"BC", 0, 0, 1, 1, 64},
        {"BC", 0.5, 0.5, 0.4, 0.4, 64},  // 23.75 wide, starting 11.875 left of x
        {"BC", 1, 1, 1, 1, 64},
        {"ABC", 0.5, 0, 0.5, 2, 95},
        {"B C", 0, 0, 1, 1, 64},  // an absent glyph takes no room
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " align " + std::to_string(c.alignX) + ", " + std::to_string(c.alignY));
        // A sheet pixel takes 950 / 1024 screen pixels, and a cell is 950 / 16 = 59.375 tall. For
        // "BC" (30 + 34 = 64) at scale 0.4, that gives 23.75 wide, and a centred box starts at 400
        // - 11.875.
        double width = c.widthPixels * 950.0 / 1024 * c.sx;
        double cell = 59.375 * c.sy;
        // The drawn box begins 0.1 of a cell above the point given by the vertical alignment.
        double left = 400 - c.alignX * width, top = 300 - (c.alignY + 0.1) * cell;
        glClear(GL_COLOR_BUFFER_BIT);
        sheetFont->drawText(400, 300, TextStyle().scaled(c.sx, c.sy).aligned(c.alignX, c.alignY).colored(1, 0, 0, 1),
                            c.text);
        Box box = ScreenPixels().boxNot({0, 0, 0});
        EXPECT_NEAR(box.left, firstPixel(left), 1) << box;
        EXPECT_NEAR(box.right, lastPixel(left + width), 1) << box;
        EXPECT_NEAR(box.top, firstPixel(top), 1) << box;
        EXPECT_NEAR(box.bottom, lastPixel(top + cell), 1) << box;
    }
    // Unscaled, textWidth("BC") is 59.375 screen pixels.
    EXPECT_DOUBLE_EQ(sheetFont->textWidth("BC") * 0.4, 23.75);
}

TEST_F(FontTest, DrawingRestoresTheStateButKeepsTheTextColour) {
    GLuint other;
    glGenTextures(1, &other);
    // A known state that differs from what drawing uses. Drawing must leave the binding, the
    // disabled texture and blend, and the blend function as they were, both with text and with
    // empty text.
    glBindTexture(GL_TEXTURE_2D, other);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ZERO);
    for (const char* text : {"AB", ""}) {
        SCOPED_TRACE(std::string("'") + text + "'");
        glClear(GL_COLOR_BUFFER_BIT);
        glColor4f(0.1f, 0.2f, 0.3f, 0.4f);
        sheetFont->drawText(400, 300, TextStyle().scaled(0.4).aligned(0.5, 0.5).colored(0, 1, 0, 0.5f), text);
        GLint binding, src, dst;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &binding);
        glGetIntegerv(GL_BLEND_SRC, &src);
        glGetIntegerv(GL_BLEND_DST, &dst);
        EXPECT_EQ(binding, static_cast<GLint>(other));
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
        EXPECT_FALSE(glIsEnabled(GL_BLEND));
        EXPECT_EQ(src, GL_ONE);
        EXPECT_EQ(dst, GL_ZERO);
        float color[4];
        glGetFloatv(GL_CURRENT_COLOR, color);
        // The current colour is left at the style's colour rather than restored, and the modelview
        // matrix is back to identity.
        EXPECT_EQ(color[0], 0);
        EXPECT_EQ(color[1], 1);
        EXPECT_EQ(color[3], 0.5f);
        float matrix[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, matrix);
        EXPECT_EQ(matrix[12], 0);
        EXPECT_EQ(matrix[0], 1);
        bool drawn = !ScreenPixels().boxNot({0, 0, 0}).empty();
        EXPECT_EQ(drawn, text[0] != 0);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    glDeleteTextures(1, &other);
    // The white current colour is restored so later tests do not draw in the colour left behind
    // above.
    glColor4f(1, 1, 1, 1);
}

// Each style on its own, then the plain draw: what the plain draw shows is
// what it shows of a font never drawn in any other style.
TEST_F(FontTest, NoTextStyleOutlivesTheDrawItWasHandedTo) {
    const float green[4] = {0, 1, 0, 1};
    struct Case {
        const char* name;
        TextStyle style;
    } cases[] = {
        {"scale", TextStyle().scaled(1.5, 0.7)},
        {"colour", TextStyle().colored(1, 0, 0, 0.3f)},
        {"alignment", TextStyle().aligned(1, 1)},
        {"shadow", TextStyle().shadowed(3, green)},
    };
    const TextStyle plain = TextStyle().scaled(0.4);
    auto drawPlain = [&] {
        glClear(GL_COLOR_BUFFER_BIT);
        sheetFont->drawText(400, 300, plain, "ABC");
        return ScreenPixels();
    };
    // The reference is taken before any styled draw. Each style is then drawn elsewhere on screen,
    // and the plain draw must still match it pixel for pixel.
    const ScreenPixels expected = drawPlain();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sheetFont->drawText(200, 200, c.style, "ABC");
        EXPECT_TRUE(drawPlain() == expected);
    }
    glColor4f(1, 1, 1, 1);
}

TEST_F(FontTest, FormattedTextDrawsLikeTheSameTextAndIsCutAtTheBuffer) {
    const TextStyle half = TextStyle().scaled(0.5).aligned(0.5, 0.5);
    glClear(GL_COLOR_BUFFER_BIT);
    sheetFont->drawText(400, 300, half, "+12 SEC");
    Box plain = ScreenPixels().boxNot({0, 0, 0});
    glClear(GL_COLOR_BUFFER_BIT);
    // printf must place the same box as drawText for the same text, whether the number comes from
    // %d alone or alongside %s.
    sheetFont->printf(400, 300, half, "+%d SEC", 12);
    EXPECT_EQ(ScreenPixels().boxNot({0, 0, 0}), plain);
    glClear(GL_COLOR_BUFFER_BIT);
    sheetFont->printf(400, 300, half, "+%d %s", 12, "SEC");
    EXPECT_EQ(ScreenPixels().boxNot({0, 0, 0}), plain);

    // 2,500 characters of 10 pixels: only 1,999 reach the screen.
    std::string longText(2500, 'x');
    // The scale makes 1999 glyphs of 10 pixels span 780 screen pixels, so starting at x = 10 the
    // text ends near 790. All 2,500 glyphs would reach about 985.
    double scale = 780 / (1999 * 10 * 950.0 / 1024);
    glClear(GL_COLOR_BUFFER_BIT);
    sheetFont->printf(10, 300, TextStyle().scaled(scale, 1).aligned(0, 0.5), "%s", longText.c_str());
    Box cut = ScreenPixels().boxNot({0, 0, 0});
    EXPECT_NEAR(cut.right, 790, 1);
}

TEST(Font, LoadFailuresSayWhatWentWrong) {
    MessageRecorder messages;
    TempDir folder;
    std::string missing = folder.path() + "/missing.pcx", deep = folder.path() + "/deep.pcx";
    // A 24-bit sheet loads as a bitmap but cannot become the alpha-only texture.
    writeSheet(deep, 24);
    folder.write("test.metrics", "[chr]\n");
    std::string metrics = folder.path() + "/test.metrics";

    EXPECT_EQ(tumblast::Font::load(missing.c_str(), metrics.c_str()), nullptr);
    EXPECT_EQ(messages.messages(), Messages{"Could not find font bitmap: " + missing});
    messages.clear();
    EXPECT_EQ(tumblast::Font::load(deep.c_str(), metrics.c_str()), nullptr) << "alpha-only textures need 8 bits";
    EXPECT_EQ(messages.messages(), Messages{"Unable to create font texture from " + deep});
}

TEST(FontManager, LoadsEachFontOnceAndReportsAFailedOneOnce) {
    MessageRecorder messages;
    // Two separate arrays with the same characters, so a lookup that compared pointers would load
    // the font twice.
    static const char wet1[] = "wet", wet2[] = "wet";
    FontManager* registry = FontManager::instance();
    EXPECT_EQ(FontManager::instance(), registry);
    const tumblast::Font* wet = registry->getFont(wet1);
    ASSERT_NE(wet, nullptr);
    EXPECT_EQ(registry->getFont(wet2), wet) << "names are compared by their characters";
    EXPECT_EQ(registry->fonts.size(), 1u);
    EXPECT_EQ(messages.messages(), Messages{});

    std::string sheet = std::string(dataPath("fonts/nofont.pcx"));
    Messages failed{"Could not find font bitmap: " + sheet, "Unable to load font 'nofont'."};
    static const char nofont1[] = "nofont", nofont2[] = "nofont";
    // A failed load stays in the map as a null entry, so later lookups return null without trying
    // again or repeating the two messages.
    EXPECT_EQ(registry->getFont(nofont1), nullptr);
    EXPECT_EQ(messages.messages(), failed);
    for (int frame = 0; frame < 3; frame++) EXPECT_EQ(registry->getFont(nofont2), nullptr);
    EXPECT_EQ(messages.messages(), failed) << "not tried again";
    EXPECT_EQ(registry->fonts.size(), 2u);
    EXPECT_EQ(registry->fonts["nofont"], nullptr);

    // After destroyInstance, instance builds a new, empty registry. The second destroy leaves no
    // registry behind for other tests.
    FontManager::destroyInstance();
    EXPECT_TRUE(FontManager::instance()->fonts.empty()) << "a new, empty registry";
    FontManager::destroyInstance();
}

}  // namespace
