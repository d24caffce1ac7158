/*
 * Reads a configuration file whole, up to 1 MiB, checks that it is well-formed UTF-8 with no NUL
 * byte and no multi-byte character near the end of Allegro's line buffer, and gives the text to
 * Allegro as the current configuration, or empty text when any check fails.
 */
#include "framework/config_file.h"

#include <allegro.h>

#include <vector>

#include "platform/files.h"

namespace tumblast {

namespace {
// Far beyond any configuration file of the game.
const size_t MAX_CONFIG_SIZE = 1 << 20;
// Allegro's line buffer starts at 256 bytes.
const size_t MAX_LINE_BEYOND_ASCII = 250;
}  // namespace

bool isCleanConfigText(const char* data, size_t length) {
    const unsigned char* s = reinterpret_cast<const unsigned char*>(data);
    size_t lineStart = 0;
    size_t i = 0;
    while (i < length) {
        unsigned c = s[i];
        if (c == 0) return false;
        // Line length counts from just after the last CR or LF, and is checked only where a
        // multi-byte character ends.
        if (c == '\n' || c == '\r') lineStart = i + 1;
        if (c < 0x80) {
            i++;
            continue;
        }
        int extra;
        unsigned code, least;
        if ((c & 0xE0) == 0xC0) {
            extra = 1, code = c & 0x1F, least = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2, code = c & 0x0F, least = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3, code = c & 0x07, least = 0x10000;
        } else {
            return false;
        }
        // The continuation bytes must lie inside the data: a three-byte lead two bytes from the
        // end fails.
        if (length - i <= static_cast<size_t>(extra)) return false;
        for (int k = 1; k <= extra; k++) {
            unsigned t = s[i + k];
            if ((t & 0xC0) != 0x80) return false;
            code = (code << 6) | (t & 0x3F);
        }
        // Overlong forms, code points past U+10FFFF and surrogates fail: C0 80 decodes to 0, below
        // the 0x80 a two-byte form needs.
        if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += extra + 1;
        // Allegro's line buffer grows too late for a character of several
        // bytes that meets its end, so such characters stay short of it.
        if (i - lineStart >= MAX_LINE_BEYOND_ASCII) return false;
    }
    return true;
}

ConfigFileState readConfigFile(const char* path, std::string& text) {
    text.clear();
    std::vector<unsigned char> bytes;
    switch (readWholeFile(path, MAX_CONFIG_SIZE, bytes)) {
    case WholeFile::Missing:
        return CONFIG_MISSING;
    case WholeFile::Unusable:
        return CONFIG_UNUSABLE;
    case WholeFile::TooLarge:
        return CONFIG_DAMAGED;
    case WholeFile::Read:
        break;
    }
    if (!isCleanConfigText(reinterpret_cast<const char*>(bytes.data()), bytes.size())) return CONFIG_DAMAGED;
    text.assign(bytes.begin(), bytes.end());
    return CONFIG_READABLE;
}

bool selectConfigFile(const char* path) {
    std::string text;
    bool readable = readConfigFile(path, text) == CONFIG_READABLE;
    // Runs on failure too, with the emptied text, so an earlier file's values no longer answer.
    set_config_data(text.data(), static_cast<int>(text.size()));
    return readable;
}

}  // namespace tumblast
