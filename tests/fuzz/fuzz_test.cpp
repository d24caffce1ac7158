// Feeds every reader of the game's files its seed corpus and a fixed stream of
// mutations of it. Each input runs under an alarm, so a hang fails the test;
// the sanitizer build turns memory faults into failures. The input being read
// is kept in test-output/fuzz/, so after a crash or a hang it is there to be
// added to the corpus.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "battlefield/background.h"
#include "battlefield/cloud.h"
#include "battlefield/theme.h"
#include "battlefield/world.h"
#include "framework/font.h"
#include "framework/gl.h"
#include "framework/settings.h"
#include "framework/sprite.h"
#include "match/match.h"
#include "platform/sound_library.h"
#include "support/test_support.h"

using namespace tumblast;
using namespace tumblast::test;

namespace {

using Bytes = std::string;

// Counts the seeds as well: with 40 seeds, inputs 0 to 39 are the seeds unchanged and 40 to 599
// are mutations; seeds past the 600th never run.
const int INPUTS_PER_READER = 600;
// The alarm is armed just before each read and cancelled after it, so the limit applies to one
// input, not to a whole reader.
const unsigned ALARM_SECONDS = 10;
// Only Mutator::next cuts to this size, after all its rounds; seeds are handed over as they are,
// whatever their length.
const size_t LARGEST_INPUT = 256 * 1024;

// What the alarm reports; plain buffers, so the handler may read them.
char currentReader[64];
// Holds the path of the kept input; a longer path is cut by snprintf to fit.
char currentInput[4096];
// Set before the input is written, so a hang names the input the reader was given.
long currentIndex;

// Formats one line into a local buffer, writes it straight to descriptor 2 and leaves with _exit
// status 3, which skips exit handlers and gtest's own report; the kept input stays because fuzz
// never reaches its std::remove.
void onAlarm(int) {
    char text[4400];
    int n = std::snprintf(text, sizeof text, "\nhang: reader %s, input %ld, kept in %s\n", currentReader, currentIndex,
                          currentInput);
    // The result of write is tested only to be dropped; the process ends next whatever it was.
    if (write(2, text, n) < 0) {}
    _exit(3);
}

// Reads the whole file as bytes; a file that cannot be opened reads as an empty string.
Bytes readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Truncates first, so a short input leaves nothing of a longer one before it; the temporary stream
// is closed at the end of the statement, before any reader opens the file.
void writeFile(const std::string& path, const Bytes& data) {
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(data.data(), data.size());
}

// Mutations: bit flips, huge and negative numbers, long lines, missing parts,
// random bytes, broken UTF-8, pieces of other seeds.
class Mutator {
public:
    // The same seed gives the same stream of inputs, so a failing run repeats exactly; seeds is
    // held by reference and must outlive the Mutator, as it does in fuzz, where it is declared
    // first.
    Mutator(uint32_t seed, const std::vector<Bytes>& seeds_) : rng(seed), seeds(seeds_) {}

    // Picks a seed, then applies one to three mutations in a row, each working on the result of
    // the one before.
    Bytes next() {
        Bytes b = seeds[below(seeds.size())];
        int rounds = 1 + below(3);
        for (int i = 0; i < rounds; i++) mutate(b);
        if (b.size() > LARGEST_INPUT) b.resize(LARGEST_INPUT);
        return b;
    }

private:
    // A value in [0, n), with 0 for n == 0, so empty inputs need no special case in the callers.
    size_t below(size_t n) { return n ? rng() % n : 0; }
    // Returns an offset in [0, size], where size itself means the end, so it is valid for insert;
    // on a 1000-byte input half the picks fall in 0 to 63 and the rest in 0 to 1000.
    size_t position(const Bytes& b) {
        // Headers are where most damage is done: half of the picks fall there.
        if (below(2) == 0) return below(std::min<size_t>(b.size() + 1, 64));
        return below(b.size() + 1);
    }

    // below(9) gives 0 to 8, so the default case takes 8, the pieces of structure, as often as
    // each numbered case.
    void mutate(Bytes& b) {
        static const char* numbers[] = {"2147483647", "-2147483648", "4294967296", "99999999999999999999", "-1",
                                        "0",          "100000",      "-100000",    "65536",                "1e9"};
        static const uint32_t words[] = {0, 1, 0x7F, 0x80, 0xFF, 0x100, 0x7FFF, 0x8000, 0xFFFF, 0x7FFFFFFF,
                                         0x80000000, 0xFFFFFFFF};
        static const char* broken[] = {"\xFD\xA2\x99\x80\x84\xB5", "\xFE", "\xFF\xFF", "\xC0\x80", "\xED\xA0\x80",
                                       "\xF4\x90\x80\x80", "\xE2\x82", "\x80", "\xF8\x88\x80\x80\x80"};
        static const char* pieces[] = {"[", "]", "=", "#", "\r", "\n", "\n\n", "[chr]\n", "[greens]\n",
                                       "exists = 1\n", "[Graphics]\n", " = "};
        switch (below(9)) {
        case 0:  // bit flips
            // Each pass XORs one of the eight bits of a random byte; an empty input ends the loop
            // at once.
            for (int k = 1 + below(8); k > 0 && !b.empty(); k--) b[below(b.size())] ^= char(1 << below(8));
            break;
        case 1:  // random bytes in place
            // position may return b.size(), one past the end; the modulo folds that onto byte 0.
            for (int k = 1 + below(4); k > 0 && !b.empty(); k--) b[position(b) % b.size()] = char(rng());
            break;
        case 2: {  // a number no file should hold
            // Searches from a random start for a digit; if one is found, and a coin allows it, the
            // whole run of digits is replaced: in "w=12 h=5" searched from 0, "12" becomes one of
            // the numbers. Otherwise a binary word is written.
            size_t digit = b.find_first_of("0123456789", below(b.size() + 1));
            if (digit != Bytes::npos && below(2)) {
                size_t end = b.find_first_not_of("0123456789", digit);
                if (end == Bytes::npos) end = b.size();
                b.replace(digit, end - digit, numbers[below(std::size(numbers))]);
            } else {
                uint32_t w = words[below(std::size(words))];
                // One, two or four bytes, lowest byte first: 0x7FFF written four wide gives FF 7F
                // 00 00.
                size_t width = 1 << below(3);
                size_t at = position(b);
                // A word that runs past the end grows the input with NUL bytes: at 10 in a 10-byte
                // input, width 4 makes it 14 bytes.
                if (at + width > b.size()) b.resize(at + width);
                for (size_t k = 0; k < width; k++) b[at + k] = char((w >> (8 * k)) & 0xFF);
            }
            break;
        }
        case 3:  // a long line
            // A line of 100 to 399 characters after a '#', three in four of them the shorter kind.
            if (below(3) == 0) {  // characters of two and four bytes, where line buffers end
                Bytes line = "#";
                for (size_t n = 100 + below(300); n > 0; n--) line += below(4) ? "\xC3\xA9" : "\xF0\x9F\x8E\xAE";
                b.insert(position(b), line + "\n");
            } else {
                // 300 to 20299 copies of one character of "a=1 #["; below(6) indexes only those
                // six, never the closing NUL.
                b.insert(position(b), Bytes(300 + below(20000), "a=1 #["[below(6)]) + "\n");
            }
            break;
        case 4: {  // something missing: lines, a section, the tail
            if (b.empty()) break;
            // from is below the size and length at most what follows it, so the erase never runs
            // past the end; one time in three the tail is cut at from instead, and from 0 empties
            // the input.
            size_t from = below(b.size()), length = 1 + below(b.size() - from);
            if (below(3) == 0)
                b.resize(from);
            else
                b.erase(from, length);
            break;
        }
        case 5:  // random bytes inserted, or nothing else at all
            // One time in eight the whole input becomes 1 to 512 random bytes.
            if (below(8) == 0) {
                b.assign(1 + below(512), '\0');
                for (char& c : b) c = char(rng());
            } else {
                Bytes junk(1 + below(64), '\0');
                for (char& c : junk) c = char(rng());
                b.insert(position(b), junk);
            }
            break;
        case 6:
            b.insert(below(b.size() + 1), broken[below(std::size(broken))]);
            break;
        case 7: {  // a piece of another seed, or of itself
            // The piece may come from the very seed being mutated; it is at most 4096 bytes long.
            const Bytes& other = seeds[below(seeds.size())];
            if (other.empty()) break;
            size_t from = below(other.size()), length = 1 + below(std::min<size_t>(other.size() - from, 4096));
            b.insert(below(b.size() + 1), other.substr(from, length));
            break;
        }
        default:
            b.insert(below(b.size() + 1), pieces[below(std::size(pieces))]);
            // One time in four a NUL byte goes in as well, which a reader of C strings takes as
            // the end of the text.
            if (below(4) == 0) b.insert(below(b.size() + 1), 1, '\0');
            break;
        }
    }

    std::mt19937 rng;
    const std::vector<Bytes>& seeds;
};

// Runs every seed and then mutations, INPUTS_PER_READER in all, each written
// to `path` and handed to `read`.
template <typename Read>
void fuzz(const char* reader, const std::string& path, uint32_t seed, Read read) {
    // The corpus is found by reader name; a reader without seeds fails here rather than passing
    // with no inputs.
    std::vector<Bytes> seeds = fuzzCorpus(reader);
    ASSERT_FALSE(seeds.empty()) << "no corpus for " << reader;
    std::string kept = binaryFolder() + "test-output/fuzz";
    ASSERT_EQ(std::system(("mkdir -p '" + kept + "'").c_str()), 0);
    // Rewritten before every read and removed only when every input has passed, so a failure or a
    // hang leaves the input that caused it here.
    kept += std::string("/") + reader + ".input";
    // Copied into the plain buffers before the handler is installed, so a hang reports this
    // reader.
    std::snprintf(currentReader, sizeof currentReader, "%s", reader);
    std::snprintf(currentInput, sizeof currentInput, "%s", kept.c_str());
    signal(SIGALRM, onAlarm);

    MessageRecorder messages;
    Mutator mutator(seed, seeds);
    for (long i = 0; i < INPUTS_PER_READER; i++) {
        // The mutator draws only after the seeds are used up, so input seeds.size() is always the
        // first mutation of the stream.
        Bytes input = i < static_cast<long>(seeds.size()) ? seeds[i] : mutator.next();
        currentIndex = i;
        writeFile(kept, input);
        writeFile(path, input);
        messages.clear();
        // Armed after the writes, so only the reader's own time counts against the limit.
        alarm(ALARM_SECONDS);
        read();
        alarm(0);
        // An ASSERT inside read returns from read only, so the failure is seen here; the loop
        // stops at the first failing input, which leaves it in the kept file.
        if (testing::Test::HasFatalFailure()) {
            ADD_FAILURE() << reader << " input " << i << " failed; it is kept in " << kept;
            return;
        }
    }
    std::remove(kept.c_str());
    signal(SIGALRM, SIG_DFL);
    std::printf("%s: %d inputs\n", reader, INPUTS_PER_READER);
}

// Splits at CR, LF or CRLF: "a\r\nb\n\nc" gives "a", "b", "", "c", and a final line break adds no
// empty line.
std::vector<Bytes> linesOf(const Bytes& text) {
    std::vector<Bytes> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = std::min(text.find_first_of("\r\n", start), text.size());
        lines.push_back(text.substr(start, end - start));
        start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    return lines;
}

// Every line of `before`, in its order, among the lines of `after`.
bool keepsEveryLine(const Bytes& before, const Bytes& after) {
    // A greedy walk: each line of after that equals the next unmatched line of before advances at.
    // Before a, b against after a, x, b holds; against b, a it does not, and a line that appears
    // twice in before needs two in after.
    std::vector<Bytes> kept = linesOf(before), lines = linesOf(after);
    size_t at = 0;
    for (const Bytes& line : lines)
        if (at < kept.size() && line == kept[at]) at++;
    return at == kept.size();
}

TEST(Fuzz, SettingsFile) {
    SettingsGuard saved;
    TempDir dir;
    fuzz("settings", "settings.ini", 1, [] {
        loadSettings();
        const Bytes before = readFile("settings.ini");
        // before is read after loadSettings, from the fuzzed file itself, and what was loaded must
        // equal what settingsAllegroReads makes of those bytes.
        ASSERT_EQ(std::vector<int>(settings, settings + SETTING_COUNT), settingsAllegroReads(before))
            << "read as Allegro reads it";
        int read[SETTING_COUNT];
        // The values as read, kept to check that a save and a second load give them back
        // unchanged.
        std::memcpy(read, settings, sizeof read);
        saveSettings();
        ASSERT_TRUE(keepsEveryLine(before, readFile("settings.ini"))) << "a save with no change keeps every line";
        loadSettings();
        for (int i = 0; i < SETTING_COUNT; i++) ASSERT_EQ(settings[i], read[i]) << settingInfo[i].key;
    });
}

// A small glyph sheet, so that the metrics are what is read.
std::string writeSmallSheet(const TempDir& dir) {
    // An 8-bit sheet filled with colour 255; i / 4 keeps each palette component in 0 to 63, the
    // range of an Allegro palette entry.
    BITMAP* sheet = create_bitmap_ex(8, 64, 64);
    clear_to_color(sheet, 255);
    PALETTE grey;
    for (int i = 0; i < 256; i++) grey[i].r = grey[i].g = grey[i].b = i / 4;
    std::string path = dir.path() + "/small.pcx";
    save_pcx(path.c_str(), sheet, grey);
    destroy_bitmap(sheet);
    return path;
}

TEST(Fuzz, FontMetrics) {
    TempDir dir;
    std::string sheet = writeSmallSheet(dir), metrics = dir.path() + "/fuzz.metrics";
    std::string text;
    // Every printable ASCII character, from 32 to 127, drawn once each input.
    for (int c = 32; c < 128; c++) text += char(c);
    fuzz("metrics", metrics, 2, [&] {
        std::unique_ptr<tumblast::Font> font(tumblast::Font::load(sheet.c_str(), metrics.c_str()));
        ASSERT_TRUE(font);
        for (int c = 32; c < 128; c++) {
            const Glyph& g = font->glyphs[c];
            if (!g.present) continue;
            // The character's column in rows of 16 cells, 64 wide: for 'A', 65 - 32 = 33, 33 % 16
            // = 1, so cell is 64 and u times 1024 must lie in 64 to 128.
            double cell = (c - 32) % 16 * 64;
            ASSERT_GE(g.uMin * 1024, cell) << c;
            ASSERT_LE(g.uMax * 1024, cell + 64) << c;
            ASSERT_LT(g.uMin, g.uMax) << c;
        }
        font->drawText(400, 300, TextStyle().scaled(0.3).aligned(0.5, 0.5), text.c_str());
    });
}

TEST(Fuzz, ThemeFile) {
    TempDir dir;
    // The theme reader looks under these relative directories; the four cloud pictures are written
    // so that greens has clouds to load.
    mkdir("misc", 0755);
    mkdir("gfx", 0755);
    mkdir("gfx/clouds", 0755);
    BITMAP* picture = create_bitmap_ex(32, 24, 12);
    clear_to_color(picture, makeacol32(250, 250, 250, 200));
    for (int i = 1; i <= 4; i++) save_bitmap(("gfx/clouds/greens_" + std::to_string(i) + ".tga").c_str(), picture, nullptr);
    destroy_bitmap(picture);
    fuzz("themes", "misc/themes.ini", 3, [] {
        Theme* theme = Theme::load("greens");
        // A null theme is an accepted result: the reader may refuse the file.
        if (!theme) return;
        std::unique_ptr<Theme> owned(theme);
        ASSERT_GE(theme->cloudsCount, 0);
        ASSERT_LE(theme->cloudsCount, 64);
        ASSERT_GE(theme->cloudsOnScreen, 0);
        ASSERT_LE(theme->cloudsOnScreen, 100);
        for (float c : theme->backgroundColor) ASSERT_TRUE(c >= 0 && c <= 1);
        if (theme->cloudsCount < 1) return;
        // The start of a match, then a while of drifting and spawning.
        World world;
        world.add(new Background(theme));
        Match::addClouds(&world, theme);
        // The layer's ends are ordered here because the fuzzed file may give them either way
        // round.
        double top = std::min(theme->cloudsLayerTop, theme->cloudsLayerBottom);
        double bottom = std::max(theme->cloudsLayerTop, theme->cloudsLayerBottom);
        for (Entity* e : world.listType(TYPE_CLOUD)) {
            Cloud* cloud = static_cast<Cloud*>(e);
            // A cloud that fits the layer lies inside it; one taller than the layer is centred on
            // it, each within 0.01.
            if (cloud->height <= bottom - top) {
                ASSERT_GE(cloud->y, top - 0.01);
                ASSERT_LE(cloud->y + cloud->height, bottom + 0.01);
            } else {
                ASSERT_NEAR(cloud->y + cloud->height / 2, (top + bottom) / 2, 0.01);
            }
        }
        for (int step = 0; step < 20; step++) world.update(1000);
    });
}

TEST(Fuzz, TgaPictures) {
    TempDir dir;
    std::string path = dir.path() + "/fuzz.tga";
    int flags = 0;
    fuzz("tga", path, 4, [&] {
        const Sprite* sprite = loadSprite(path.c_str(), flags);
        // flags is captured by reference and cycles 0, 1, 2, so inputs 0, 3, 6 load with 0, inputs
        // 1, 4, 7 with 1, and so on.
        flags = (flags + 1) % 3;
        if (sprite) {
            ASSERT_GE(sprite->width, 1);
            ASSERT_GE(sprite->height, 1);
            sprite->draw(10, 10);
        }
        delete sprite;
        // The texture is also loaded from the same bytes, and its name is deleted from GL before
        // the pointer is freed.
        unsigned int* texture = loadTexture(path.c_str(), GL_RGBA8, 0);
        if (texture) glDeleteTextures(1, texture);
        delete texture;
    });
}

TEST(Fuzz, PcxFontSheets) {
    TempDir dir;
    std::string path = dir.path() + "/fuzz.pcx", metrics = dir.path() + "/fuzz.metrics";
    // A fixed metrics file, so only the sheet's bytes change between inputs.
    dir.write("fuzz.metrics", "[chr]\n");
    fuzz("pcx", path, 5, [&] {
        std::unique_ptr<tumblast::Font> font(tumblast::Font::load(path.c_str(), metrics.c_str()));
        if (font) font->drawText(10, 10, TextStyle(), "fuzz");
    });
}

TEST(Fuzz, JpegBackdrops) {
    TempDir dir;
    std::string path = dir.path() + "/fuzz.jpg";
    fuzz("jpg", path, 6, [&] {
        std::unique_ptr<const Sprite> sprite(loadSprite(path.c_str(), SPRITE_OPAQUE));
        if (sprite) sprite->draw(0, 0);
    });
}

TEST(Fuzz, OggSamples) {
    TempDir dir;
    std::string path = dir.path() + "/fuzz.ogg";
    fuzz("ogg", path, 7, [&] {
        if (sound::Sample* sample = sound::loadSample(path.c_str())) sound::freeSample(sample);
    });
}

TEST(Fuzz, ModuleSongs) {
    TempDir dir;
    std::string path = dir.path() + "/fuzz.mod";
    fuzz("mod", path, 8, [&] {
        if (sound::Song* song = sound::loadSong(path.c_str())) sound::freeSong(song);
    });
}

}  // namespace
