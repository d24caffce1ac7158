/*
 * Builds TGA, PCX and damaged JPEG files byte by byte, writes each into a temporary folder, and
 * checks that the checking loaders refuse the damaged ones and load the sound ones. For a refused
 * TGA or JPEG, loadSprite must return null and record exactly one "Unable to load bitmap" message,
 * and loadCheckedBitmap must return null; a BITMAP it does return is destroyed by the test.
 * isSafeJpeg, isSafeTga and isSafePcx are also called straight on byte buffers, including the
 * game's own pictures read through dataPath.
 */
#include "framework/picture_readers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "framework/gl.h"
#include "framework/settings.h"
#include "framework/sprite.h"
#include "support/test_support.h"

using namespace tumblast;
using namespace tumblast::test;

namespace {

using Bytes = std::vector<uint8_t>;

// Stores v as two bytes, low byte first, as TGA and PCX headers keep their 16-bit fields: 300
// becomes 0x2C then 0x01.
void put16(Bytes& b, size_t at, int v) {
    b[at] = v & 0xFF;
    b[at + 1] = (v >> 8) & 0xFF;
}

// A TGA header: type 2 true colour, 10 its run-length form.
Bytes tgaHeader(int type, int w, int h, int bpp) {
    // Eighteen zero bytes mean no image ID and, until a caller sets bytes 1 and 5 to 7, no colour
    // map; width and height go at offsets 12 and 14, bits per pixel at 16.
    Bytes b(18, 0);
    b[2] = type;
    put16(b, 12, w);
    put16(b, 14, h);
    b[16] = bpp;
    b[17] = 0x20;  // top row first
    return b;
}

// Takes a by value, so in a chain such as header + Bytes{0xFF} + red no named vector on the left
// is ever changed.
Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// n copies of b end to end; an n of 0 gives an empty vector.
Bytes repeat(const Bytes& b, int n) {
    Bytes out;
    for (int i = 0; i < n; i++) out = out + b;
    return out;
}

std::string save(const TempDir& dir, const std::string& name, const Bytes& b) {
    std::string path = dir.path() + "/" + name;
    // The unnamed stream closes at the end of this statement, so the file is complete before any
    // loader opens it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), b.size());
    return path;
}

// Pixels in TGA's blue, green, red, alpha byte order: red has 255 in its third byte, blue in its
// first.
const Bytes red = {0, 0, 255, 255}, blue = {255, 0, 0, 255};

struct Case {
    const char* what;
    Bytes file;
};

TEST(PictureReaders, DamagedTgaFilesGiveTheMessageAndNoPicture) {
    // A two-pixel 8-bit colour-mapped TGA: byte 1 marks a colour map, bytes 5 and 6 give two
    // entries, byte 7 makes each entry 24 bits.
    Bytes paletted = tgaHeader(1, 2, 1, 8);
    paletted[1] = 1;
    put16(paletted, 5, 2);
    paletted[7] = 24;
    Bytes manyColours = paletted;
    // The same header claiming 300 map entries, more than a 256-entry palette holds.
    put16(manyColours, 5, 300);
    Bytes badEntries = paletted;
    // An entry size of 0xFF bits.
    badEntries[7] = 0xFF;
    // A packet byte with the top bit set repeats the next pixel (low seven bits + 1) times;
    // without it the next (low seven bits + 1) pixels come raw. So 0x85 is a run of six, more than
    // a row of four holds though 6 + 2 fills the picture, and 0x02 is three raw pixels in a row of
    // two.
    const Case cases[] = {
        // One run of 128 pixels for a row of 64: Allegro wrote past its bitmap.
        {"run past the picture", tgaHeader(10, 64, 32, 32) + Bytes{0xFF} + red},
        {"run past a row", tgaHeader(10, 4, 2, 32) + Bytes{0x85} + red + Bytes{0x81} + blue},
        {"raw packet past a row", tgaHeader(10, 2, 1, 32) + Bytes{0x02} + repeat(red, 3)},
        {"runs cut short", tgaHeader(10, 4, 2, 32) + Bytes{0x83} + red},
        {"pixels cut short", tgaHeader(2, 4, 4, 32) + repeat(red, 15)},
        {"header cut short", Bytes(17, 0)},
        {"no width", tgaHeader(2, 0, 4, 32)},
        {"sides beyond any texture", tgaHeader(10, 65535, 65535, 32) + repeat(Bytes{0xFF, 0, 0, 0, 0}, 64)},
        {"more colours than Allegro keeps", manyColours + repeat(Bytes{1, 2, 3}, 300) + Bytes{0, 1}},
        {"a colour the palette lacks", paletted + repeat(Bytes{1, 2, 3}, 2) + Bytes{0, 2}},
        {"colours of no size Allegro reads", badEntries + Bytes{0, 1}},
        {"unknown depth", tgaHeader(2, 1, 1, 12) + Bytes{0, 0}},
    };
    // Each case gets a fresh folder and message recorder, so the single expected message can only
    // come from this load.
    for (const Case& c : cases) {
        TempDir dir;
        std::string path = save(dir, "bad.tga", c.file);
        MessageRecorder messages;
        EXPECT_EQ(loadSprite(path.c_str(), 0), nullptr) << c.what;
        EXPECT_EQ(messages.messages(), std::vector<std::string>{"Unable to load bitmap '" + path + "'"}) << c.what;
        EXPECT_EQ(loadCheckedBitmap(path.c_str(), nullptr), nullptr) << c.what;
    }
}

TEST(PictureReaders, SoundTgaFilesLoadAsTheyAre) {
    Bytes paletted = tgaHeader(1, 2, 1, 8);
    paletted[1] = 1;
    put16(paletted, 5, 2);
    paletted[7] = 24;
    // In the two 4x2 pictures the top row is red then three blue and the bottom row four red: 0x80
    // is a run of one, 0x02 three raw pixels, 0x83 a run of four. The colour map holds red then
    // blue as 24-bit entries, and its two pixels index 0 and 1.
    const Case cases[] = {
        {"runs", tgaHeader(10, 4, 2, 32) + Bytes{0x80} + red + Bytes{0x02} + repeat(blue, 3) + Bytes{0x83} + red},
        {"raw", tgaHeader(2, 4, 2, 32) + red + repeat(blue, 3) + repeat(red, 4)},
        {"colour map", paletted + Bytes{0, 0, 255, 255, 0, 0} + Bytes{0, 1}},
    };
    for (const Case& c : cases) {
        TempDir dir;
        std::string path = save(dir, "good.tga", c.file);
        BITMAP* picture = loadCheckedBitmap(path.c_str(), nullptr);
        ASSERT_NE(picture, nullptr) << c.what;
        // Only the first two pixels are compared, red at (0, 0) and blue at (1, 0), which every
        // case shares.
        EXPECT_EQ(getr32(getpixel(picture, 0, 0)), 255) << c.what;
        EXPECT_EQ(getb32(getpixel(picture, 1, 0)), 255) << c.what;
        destroy_bitmap(picture);
    }
}

TEST(PictureReaders, WhatAllegroWritesPassesTheCheck) {
    TempDir dir;
    // A 5x3 picture at 32 bits, every pixel (10, 20, 30) and opaque.
    BITMAP* picture = create_bitmap_ex(32, 5, 3);
    clear_to_color(picture, makeacol32(10, 20, 30, 255));
    for (const char* name : {"saved.tga", "saved.pcx"}) {
        // Relative names, so each file lands in the current folder; save_bitmap returns 0 on
        // success.
        ASSERT_EQ(save_bitmap(name, picture, nullptr), 0) << name;
        BITMAP* back = loadCheckedBitmap(name, nullptr);
        ASSERT_NE(back, nullptr) << name;
        EXPECT_EQ(back->w, 5);
        // The far corner (4, 2) must keep its green of 20 after the round trip through each
        // format.
        EXPECT_EQ(getg32(getpixel(back, 4, 2)), 20) << name;
        destroy_bitmap(back);
    }
    destroy_bitmap(picture);
}

// A PCX header of 8-bit planes, with the picture from (x0, y0) to (x1, y1).
Bytes pcxHeader(int x0, int y0, int x1, int y1, int planes, int bytesPerLine) {
    // A 128-byte header with the format's marker 10, version 5, run-length encoding 1 and 8 bits a
    // pixel; the window's corners are inclusive, so x0 0 and x1 3 give four pixels across.
    Bytes b(128, 0);
    b[0] = 10;
    b[1] = 5;
    b[2] = 1;
    b[3] = 8;
    put16(b, 4, x0);
    put16(b, 6, y0);
    put16(b, 8, x1);
    put16(b, 10, y1);
    b[65] = planes;
    put16(b, 66, bytesPerLine);
    return b;
}

TEST(PictureReaders, DamagedPcxFilesGiveNoPicture) {
    // A byte of 0xC0 or more repeats the next byte (byte & 0x3F) times: 0xC8 gives eight 7s where
    // a 4x4 picture needs sixteen, a file ending on 0xC4 has no value to repeat, and 8192 rows of
    // three planes at 65535 bytes come to about 1.6 billion bytes.
    const Case cases[] = {
        {"picture ends before it starts", pcxHeader(5, 0, 2, 0, 1, 4) + Bytes(8, 1)},
        {"sides beyond any texture", pcxHeader(0, 0, 65534, 65534, 1, 65535) + Bytes{0xFF, 1}},
        {"line data cut short", pcxHeader(0, 0, 3, 3, 1, 4) + Bytes{0xC8, 7}},
        {"run without its value", pcxHeader(0, 0, 3, 0, 1, 4) + Bytes{0xC4}},
        {"two planes", pcxHeader(0, 0, 3, 0, 2, 4) + Bytes(8, 1)},
        {"lines shorter than the picture", pcxHeader(0, 0, 3, 0, 1, 2) + Bytes(2, 1)},
        {"header cut short", Bytes(100, 8)},
        // Tiny, yet it would keep Allegro busy with a billion bytes of lines.
        {"endless lines", pcxHeader(0, 0, 0, 8191, 3, 65535) + Bytes{0xFF, 1}},
    };
    for (const Case& c : cases) {
        TempDir dir;
        std::string path = save(dir, "bad.pcx", c.file);
        EXPECT_EQ(loadCheckedBitmap(path.c_str(), nullptr), nullptr) << c.what;
    }
    TempDir dir;
    // A 4x2 picture: 0xC4, 200 fills the top row with 200, then 1, 2, 3 and 4 are below 0xC0 and
    // stand for themselves in the bottom row.
    std::string sound = save(dir, "good.pcx", pcxHeader(0, 0, 3, 1, 1, 4) + Bytes{0xC4, 200, 1, 2, 3, 4});
    // With no conversion the loaded picture keeps the file's 8 bits, so getpixel gives palette
    // indices; COLORCONV_TOTAL is set again right after the load so later loads convert.
    set_color_conversion(COLORCONV_NONE);
    BITMAP* picture = loadCheckedBitmap(sound.c_str(), nullptr);
    set_color_conversion(COLORCONV_TOTAL);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(bitmap_color_depth(picture), 8);
    EXPECT_EQ(getpixel(picture, 3, 0), 200);
    EXPECT_EQ(getpixel(picture, 3, 1), 4);
    destroy_bitmap(picture);
}

Bytes readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // Reads the whole file; a missing file gives an empty vector, which
    // EveryPictureOfTheGamePassesItsCheck asserts against.
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

Bytes gameFile(const char* name) { return readBytes(dataPath(name)); }

TEST(PictureReaders, DamagedJpegFilesNeverReachJpgalleg) {
    const Bytes sound = gameFile("gfx/back/greens.jpg");
    ASSERT_TRUE(isSafeJpeg(sound.data(), sound.size()));
    size_t dht = 0;
    while (dht + 1 < sound.size() && !(sound[dht] == 0xFF && sound[dht + 1] == 0xC4)) dht++;
    // The marker, its two length bytes, the class byte and the 16 code counts all lie before dht +
    // 21.
    ASSERT_LT(dht + 21, sound.size());
    Bytes tooManyCodes = sound;
    tooManyCodes[dht + 5 + 1] = 200;  // more codes of two bits than two bits can hold
    // Two thirds of the file, which cuts into the scan data; scanDamaged instead flips 64 bytes
    // from the middle with 0x5A.
    Bytes scanCut(sound.begin(), sound.begin() + sound.size() * 2 / 3);
    Bytes scanDamaged = sound;
    for (size_t i = sound.size() / 2; i < sound.size() / 2 + 64; i++) scanDamaged[i] ^= 0x5A;
    TempDir made;
    // ImageMagick's convert makes an 8x8 greyscale JPEG of the same picture with its metadata
    // stripped.
    ASSERT_EQ(std::system(("/usr/bin/convert '" + std::string(dataPath("gfx/back/greens.jpg")) +
                           "' -resize 8x8! -colorspace Gray -strip '" + made.path() + "/grey.jpg'").c_str()),
              0);
    const Bytes greyscale = readBytes(made.path() + "/grey.jpg");
    Bytes tableMissing = sound;
    // The segment's length counts its own two bytes but not the marker, so adding two removes the
    // marker with it.
    size_t dhtLength = 2 + (sound[dht + 2] << 8 | sound[dht + 3]);
    tableMissing.erase(tableMissing.begin() + dht, tableMissing.begin() + dht + dhtLength);  // libjpeg fills in its own
    // Dropping the first two bytes removes the start-of-image marker.
    const Case cases[] = {
        {"Huffman code overflow", tooManyCodes},
        {"a Huffman table never defined", tableMissing},
        {"scan cut short", scanCut},
        {"scan damaged", scanDamaged},
        {"no start marker", Bytes(sound.begin() + 2, sound.end())},
        {"greyscale, which JPGalleg leaves partly unset", greyscale},
    };
    for (const Case& c : cases) {
        // Each damaged file must fail the byte check, and written to disk must also fail
        // loadSprite with its one message.
        EXPECT_FALSE(isSafeJpeg(c.file.data(), c.file.size())) << c.what;
        TempDir dir;
        std::string path = save(dir, "bad.jpg", c.file);
        MessageRecorder messages;
        EXPECT_EQ(loadSprite(path.c_str(), SPRITE_OPAQUE), nullptr) << c.what;
        EXPECT_EQ(messages.messages(), std::vector<std::string>{"Unable to load bitmap '" + path + "'"}) << c.what;
    }
}

TEST(PictureReaders, EveryPictureOfTheGamePassesItsCheck) {
    for (const char* name : {"gfx/bullets/marker.tga", "gfx/clouds/greens_1.tga", "gfx/logo/big.tga",
                             "gfx/tanks/crosshair.tga", "gfx/terrain/soil_texture.tga", "fonts/wet.pcx"}) {
        Bytes data = gameFile(name);
        ASSERT_FALSE(data.empty()) << name;
        bool pcx = std::string(name).find(".pcx") != std::string::npos;
        // The PCX check by extension, the TGA check for every other name.
        EXPECT_TRUE(pcx ? isSafePcx(data.data(), data.size()) : isSafeTga(data.data(), data.size())) << name;
    }
}

}  // namespace
