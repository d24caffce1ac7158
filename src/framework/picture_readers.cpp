#include "framework/picture_readers.h"

#include <allegro.h>
#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace tumblast {

namespace {

// Larger than any picture of the game by far; also bounds the reading work.
const int MAX_SIDE = 8192;
const long MAX_PIXELS = 16L << 20;
const off_t MAX_FILE_SIZE = 64L << 20;

int le16(const unsigned char* p) { return p[0] | (p[1] << 8); }

bool sizeFits(long width, long height) {
    return width >= 1 && height >= 1 && width <= MAX_SIDE && height <= MAX_SIDE && width * height <= MAX_PIXELS;
}

// The whole file, or nothing when it is no regular file or far too large.
bool readWholeFile(const char* path, std::vector<unsigned char>& data) {
    struct stat info;
    if (stat(path, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > MAX_FILE_SIZE) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

}  // namespace

bool isSafeTga(const unsigned char* d, size_t size) {
    if (size < 18) return false;
    int idLength = d[0], paletteType = d[1], imageType = d[2];
    int paletteColors = le16(d + 5), paletteEntrySize = d[7];
    int width = le16(d + 12), height = le16(d + 14), bpp = d[16];
    size_t pos = 18 + idLength;

    if (paletteType == 1) {
        // Allegro keeps the colours in an array of 256.
        if (paletteColors > 256) return false;
        int entryBytes = paletteEntrySize == 16 ? 2 : paletteEntrySize == 24 ? 3 : paletteEntrySize == 32 ? 4 : 0;
        pos += static_cast<size_t>(paletteColors) * entryBytes;
    } else if (paletteType != 0) {
        return false;
    }

    bool compressed = imageType & 8;
    switch (imageType & 7) {
    case 1:
        if (paletteType != 1 || bpp != 8) return false;
        break;
    case 2:
        if (paletteType != 0 || (bpp != 15 && bpp != 16 && bpp != 24 && bpp != 32)) return false;
        break;
    case 3:
        if (paletteType != 0 || bpp != 8) return false;
        break;
    default:
        return false;
    }
    if (!sizeFits(width, height)) return false;

    size_t pixelBytes = (bpp + 7) / 8;
    // A colour-mapped pixel must name a colour the file gives.
    bool mapped = (imageType & 7) == 1;
    auto pixelsOk = [&](size_t start, size_t count) {
        if (start > size || (size - start) / pixelBytes < count) return false;
        if (mapped)
            for (size_t k = 0; k < count; k++)
                if (d[start + k] >= paletteColors) return false;
        return true;
    };

    for (int row = 0; row < height; row++) {
        if (!compressed) {
            if (!pixelsOk(pos, width)) return false;
            pos += width * pixelBytes;
            continue;
        }
        // Allegro fills each row from its own packets; a packet that runs
        // past the row's end would write past the line.
        int filled = 0;
        while (filled < width) {
            if (pos >= size) return false;
            int header = d[pos++];
            int count = (header & 0x7F) + 1;
            size_t stored = (header & 0x80) ? 1 : count;
            if (filled + count > width || !pixelsOk(pos, stored)) return false;
            pos += stored * pixelBytes;
            filled += count;
        }
    }
    return true;
}

bool isSafePcx(const unsigned char* d, size_t size) {
    if (size < 128 || d[3] != 8) return false;
    long width = -le16(d + 4) + le16(d + 8) + 1;
    long height = -le16(d + 6) + le16(d + 10) + 1;
    int planes = d[65];
    long bytesPerLine = le16(d + 66);
    if ((planes != 1 && planes != 3) || !sizeFits(width, height)) return false;

    // Every run Allegro decodes must come from the file, not from reads past
    // its end; that also bounds its work by the file's size.
    size_t pos = 128;
    long lineBytes = bytesPerLine * planes;
    for (long row = 0; row < height; row++) {
        long x = 0;
        while (x < lineBytes) {
            if (pos >= size) return false;
            int ch = d[pos++];
            int count = 1;
            if ((ch & 0xC0) == 0xC0) {
                if (pos >= size) return false;
                count = ch & 0x3F;
                pos++;
            }
            x += count;
        }
    }
    return true;
}

BITMAP* loadCheckedBitmap(const char* path, RGB* palette) {
    const char* extension = get_extension(path);
    bool tga = ustricmp(extension, "tga") == 0, pcx = ustricmp(extension, "pcx") == 0;
    if (tga || pcx) {
        std::vector<unsigned char> data;
        if (!readWholeFile(path, data)) return nullptr;
        if (!(tga ? isSafeTga : isSafePcx)(data.data(), data.size())) return nullptr;
        // Entries a file leaves out read as black, never as leftovers.
        if (palette) std::memset(palette, 0, sizeof(PALETTE));
    }
    return load_bitmap(path, palette);
}

}  // namespace tumblast
