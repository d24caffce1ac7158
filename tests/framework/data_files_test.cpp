// Every data file the game opens is there and loads through the game's own
// loaders, with the flags its owner uses. The sounds are checked by the sound
// tests (SoundMixerTest.EverySampleAndTheSongOfTheGameLoad).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/font.h"
#include "framework/gl.h"
#include "framework/settings.h"
#include "framework/sprite.h"
#include "support/screen_pixels.h"
#include "support/test_support.h"

using namespace tumblast;
using namespace tumblast::test;

namespace {

using Messages = std::vector<std::string>;

// Pairs a data file with the sprite flags passed to loadSprite, so the check below loads each
// picture exactly as the game does.
struct Picture {
    const char* path;
    int flags;
};

// As each owner loads them.
const Picture pictures[] = {
    {"gfx/tanks/body.tga", SPRITE_MASKED},      {"gfx/tanks/gun.tga", SPRITE_OPAQUE},
    {"gfx/tanks/crosshair.tga", SPRITE_MASKED}, {"gfx/tanks/shield.tga", 0},
    {"gfx/bullets/bullet.tga", SPRITE_MASKED},  {"gfx/bullets/marker.tga", SPRITE_MASKED},
    {"gfx/bullets/smoke.tga", 0},               {"gfx/explosions/circle.tga", 0},
    {"gfx/explosions/flame.tga", 0},            {"gfx/targets/target.tga", SPRITE_MASKED},
    {"gfx/logo/big.tga", 0},                    {"gfx/logo/small.tga", 0},
    {"gfx/splash/brindle_works.tga", SPRITE_OPAQUE}, {"gfx/back/greens.jpg", SPRITE_OPAQUE},
};

// Each sprite is drawn at the corner over a magenta screen, and the pixels of its width x height
// area are sorted by whether they still show magenta. The size assertions keep that area inside
// 800 x 600.
TEST(DataFiles, EveryPictureBecomesASpriteThatShowsItsTransparency) {
    MessageRecorder messages;
    const Rgb background{255, 0, 255};
    for (const Picture& p : pictures) {
        SCOPED_TRACE(p.path);
        std::unique_ptr<const Sprite> sprite(loadSprite(p.path, p.flags));
        ASSERT_TRUE(sprite);
        ASSERT_LE(sprite->width, 800);
        ASSERT_LE(sprite->height, 600);
        // The screen is cleared to magenta for this sprite, then the clear colour goes back to
        // black so later clears elsewhere are unaffected.
        glClearColor(1, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glClearColor(0, 0, 0, 1);
        sprite->draw(0, 0);
        ScreenPixels screen;
        int see_through = 0, shown = 0;
        for (int y = 0; y < sprite->height; y++)
            for (int x = 0; x < sprite->width; x++) {
                Rgb c = screen.at(x, y);
                (c.r == background.r && c.g == background.g && c.b == background.b ? see_through : shown)++;
            }
        // Every picture must put something on screen. An opaque one may leave no magenta in its
        // area, while a masked one, or one with flags 0, must leave some.
        EXPECT_GT(shown, 0);
        if (p.flags == SPRITE_OPAQUE)
            EXPECT_EQ(see_through, 0) << "an opaque picture covers its quad";
        else
            EXPECT_GT(see_through, 0) << "the mask colour or the alpha channel lets the sky through";
    }
    // The recorder catches anything a loader reports, so a picture that loads with a complaint
    // still fails here.
    EXPECT_EQ(messages.messages(), Messages{});

    // The background is loaded once more to pin its exact size, not just the 800 x 600 upper bound
    // checked in the loop.
    std::unique_ptr<const Sprite> back(loadSprite("gfx/back/greens.jpg", SPRITE_OPAQUE));
    EXPECT_EQ(back->width, 800) << "the theme background fills the screen";
    EXPECT_EQ(back->height, 600);
}

// loadTexture and makeTexture hand back a heap-held texture name. This frees both the GL texture
// and the holder, and skips null so a failed load, already reported by EXPECT_NE, does not crash
// the test.
void freeTexture(unsigned int* texture) {
    if (!texture) return;
    glDeleteTextures(1, texture);
    delete texture;
}

TEST(DataFiles, TheTerrainTexturesAndTheThemeLoad) {
    MessageRecorder messages;
    // The soil texture is RGB with no flags, while the grass is RGBA and masked, matching how each
    // is loaded for the terrain.
    unsigned int* soil = loadTexture("gfx/terrain/soil_texture.tga", GL_RGB8, 0);
    unsigned int* grass = loadTexture("gfx/terrain/grass_texture.tga", GL_RGBA8, AGL_TEXTURE_MASKED);
    EXPECT_NE(soil, nullptr);
    EXPECT_NE(grass, nullptr);
    freeTexture(soil);
    freeTexture(grass);

    // The theme file and its clouds are opened relative to the current folder,
    // which for the game is its own.
    std::string themes = binaryFolder() + "misc/themes.ini";
    // This makes the theme file Allegro's current config, so the get_config_* calls below read
    // from it.
    set_config_file(themes.c_str());
    EXPECT_NE(get_config_int("greens", "exists", 0), 0);
    // A null default means a missing key returns null, so each listed key must be present in the
    // "greens" section, whatever its value.
    for (const char* key : {"clouds_count", "clouds_layer_top", "clouds_layer_bottom", "clouds_on_screen",
                            "background_color_r", "background_color_g", "background_color_b"})
        EXPECT_NE(get_config_string("greens", key, nullptr), nullptr) << key;
    int clouds = get_config_int("greens", "clouds_count", 0);
    EXPECT_GE(clouds, 1);
    EXPECT_LT(get_config_int("greens", "clouds_layer_top", 0), get_config_int("greens", "clouds_layer_bottom", 0));
    // Clouds are numbered from 1 to clouds_count. Each one is loaded as a bitmap and turned into a
    // rescaled texture with alpha, which is then freed along with its bitmap.
    for (int i = 1; i <= clouds; i++) {
        std::string path = binaryFolder() + "gfx/clouds/greens_" + std::to_string(i) + ".tga";
        BITMAP* picture = load_bitmap(path.c_str(), nullptr);
        ASSERT_NE(picture, nullptr) << path;
        unsigned int* texture = makeTexture(picture, GL_RGBA8, AGL_TEXTURE_RESCALE | AGL_TEXTURE_HAS_ALPHA);
        EXPECT_NE(texture, nullptr) << path;
        freeTexture(texture);
        destroy_bitmap(picture);
    }
    EXPECT_EQ(messages.messages(), Messages{});
}

TEST(DataFiles, TheFontWetHasAGlyphSheetAndWidthsForEveryPrintableCharacter) {
    MessageRecorder messages;
    // Colour conversion is turned off so the 8-bit sheet is not converted to another depth on
    // load, then turned back on for everything that follows.
    set_color_conversion(COLORCONV_NONE);
    BITMAP* sheet = load_bitmap(dataPath("fonts/wet.pcx"), nullptr);
    set_color_conversion(COLORCONV_TOTAL);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(bitmap_color_depth(sheet), 8);
    // A 1024 x 384 sheet holds 16 x 6 cells of 64 pixels, one for each code from 32 to 127.
    EXPECT_EQ(sheet->w, 1024);
    EXPECT_EQ(sheet->h, 384);
    destroy_bitmap(sheet);

    const tumblast::Font* wet = FontManager::instance()->getFont("wet");
    ASSERT_NE(wet, nullptr);
    // Each printable glyph's width in sheet pixels is its u span times the 1024-pixel texture
    // width. It must be above 0 and no wider than its 64-pixel cell.
    for (int c = 33; c < 127; c++) {
        EXPECT_TRUE(wet->glyphs[c].present) << c;
        double pixels = (wet->glyphs[c].uMax - wet->glyphs[c].uMin) * 1024;
        EXPECT_GT(pixels, 0) << c;
        EXPECT_LE(pixels, 64) << c;
    }
    EXPECT_EQ(messages.messages(), Messages{});
}

}  // namespace
