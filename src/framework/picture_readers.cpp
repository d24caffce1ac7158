#include "framework/picture_readers.h"

#include <allegro.h>

#include <csetjmp>
#include <cstdio>

#include <cstring>
#include <vector>

// After <cstdio>: it needs FILE.
#include <jpeglib.h>

#include "platform/files.h"

namespace tumblast {

namespace {

// Larger than any picture of the game by far; also bounds the reading work.
const int MAX_SIDE = 8192;
const long MAX_PIXELS = 16L << 20;
const size_t MAX_FILE_SIZE = 64L << 20;

int le16(const unsigned char* p) { return p[0] | (p[1] << 8); }

bool sizeFits(long width, long height) {
    return width >= 1 && height >= 1 && width <= MAX_SIDE && height <= MAX_SIDE && width * height <= MAX_PIXELS;
}

int be16(const unsigned char* p) { return (p[0] << 8) | p[1]; }

// Every segment lies inside the file, and the tables, the frame and the
// scans are ones JPGalleg reads within their bounds: it takes a table that
// was never defined as one that was (libjpeg would fill in its own).
bool jpegSegmentsSound(const unsigned char* d, size_t size) {
    if (size < 4 || d[0] != 0xFF || d[1] != 0xD8) return false;
    size_t pos = 2;
    int components = 0;
    unsigned huffmanTables = 0;  // bit (class x 4 + id) for each table defined so far
    bool scan = false;
    while (pos + 2 <= size) {
        if (d[pos] != 0xFF) return false;
        int marker = d[pos + 1];
        if (marker == 0xFF) {
            pos++;
            continue;
        }
        if (marker == 0xD9) return scan;
        if (pos + 4 > size) return false;
        size_t length = be16(d + pos + 2);
        if (length < 2 || pos + 2 + length > size) return false;
        const unsigned char* s = d + pos + 4;
        const unsigned char* end = d + pos + 2 + length;
        switch (marker) {
        case 0xC0:
        case 0xC1:
        case 0xC2: {
            if (components || length < 8 || s[0] != 8) return false;
            int height = be16(s + 1), width = be16(s + 3);
            components = s[5];
            // JPGalleg leaves pixels of greyscale pictures unset: colour only.
            if (!sizeFits(width, height) || components != 3) return false;
            if (length != 8 + 3u * components) return false;
            for (int i = 0; i < components; i++) {
                const unsigned char* c = s + 6 + 3 * i;
                int h = c[1] >> 4, v = c[1] & 15;
                bool luminance = i == 0;
                if (c[0] != i + 1 || c[2] > 3) return false;
                if (luminance ? (h < 1 || h > 2 || v < 1 || v > 2) : (h != 1 || v != 1)) return false;
            }
            break;
        }
        case 0xC4:  // Huffman tables: each a prefix code of at most 256 values
            while (s < end) {
                if ((s[0] & 0xEC) != 0 || end - s < 17) return false;
                long code = 0, count = 0;
                for (int bits = 1; bits <= 16; bits++) {
                    code += s[bits];
                    count += s[bits];
                    if (code > (1L << bits)) return false;
                    code <<= 1;
                }
                if (count > 256 || end - s < 17 + count) return false;
                huffmanTables |= 1u << ((s[0] >> 4) * 4 + (s[0] & 3));
                s += 17 + count;
            }
            break;
        case 0xDB:  // quantisation tables of 8-bit precision
            while (s < end) {
                if ((s[0] & 0xF0) != 0 || (s[0] & 15) > 3 || end - s < 65) return false;
                s += 65;
            }
            break;
        case 0xDA: {
            int count = s[0];
            if (!components || count < 1 || count > components || length != 6 + 2u * count) return false;
            int first = s[1 + 2 * count], last = s[2 + 2 * count];
            for (int i = 0; i < count; i++) {
                int id = s[1 + 2 * i], dc = s[2 + 2 * i] >> 4, ac = s[2 + 2 * i] & 15;
                if (id < 1 || id > components || dc > 3 || ac > 3) return false;
                if (first == 0 && !(huffmanTables & (1u << dc))) return false;
                if (last > 0 && !(huffmanTables & (1u << (4 + ac)))) return false;
            }
            scan = true;
            // The coded data runs to the next marker that is not a restart.
            pos += 2 + length;
            while (pos + 1 < size && !(d[pos] == 0xFF && d[pos + 1] != 0 && (d[pos + 1] < 0xD0 || d[pos + 1] > 0xD7)))
                pos++;
            continue;
        }
        case 0xD8:
            return false;
        default:
            if (marker >= 0xC3 && marker <= 0xCF) return false;  // codings JPGalleg lacks
            break;
        }
        pos += 2 + length;
    }
    return false;
}

struct JpegCheck {
    jpeg_error_mgr errors;
    std::jmp_buf failed;
};

void jpegFailed(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegCheck*>(info->err)->failed, 1); }

// A warning means damaged data too (a bad code, a short scan).
void jpegComplains(j_common_ptr info, int level) {
    if (level < 0) std::longjmp(reinterpret_cast<JpegCheck*>(info->err)->failed, 1);
}

bool libjpegDecodesCleanly(const unsigned char* data, size_t size) {
    jpeg_decompress_struct info;
    JpegCheck check;
    info.err = jpeg_std_error(&check.errors);
    check.errors.error_exit = jpegFailed;
    check.errors.emit_message = jpegComplains;
    jpeg_create_decompress(&info);
    if (setjmp(check.failed)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_mem_src(&info, data, size);
    jpeg_read_header(&info, TRUE);
    if (info.arith_code || info.data_precision != 8) longjmp(check.failed, 1);
    jpeg_start_decompress(&info);
    // From libjpeg's own pool: a failure jumps out past any destructor.
    JSAMPARRAY rows = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                                info.output_width * info.output_components, 1);
    while (info.output_scanline < info.output_height) jpeg_read_scanlines(&info, rows, 1);
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

}  // namespace

bool isSafeJpeg(const unsigned char* data, size_t size) {
    return jpegSegmentsSound(data, size) && libjpegDecodesCleanly(data, size);
}

bool isSafeTga(const unsigned char* d, size_t size) {
    if (size < 18) return false;
    int idLength = d[0], paletteType = d[1], imageType = d[2];
    int paletteColors = le16(d + 5), paletteEntrySize = d[7];
    int width = le16(d + 12), height = le16(d + 14), bpp = d[16];
    size_t pos = 18 + idLength;

    if (paletteType == 1) {
        // Allegro keeps the colours in an array of 256.
        if (paletteColors > 256) return false;
        // Of other entry sizes Allegro reads nothing and keeps what the array held.
        if (paletteEntrySize != 16 && paletteEntrySize != 24 && paletteEntrySize != 32) return false;
        pos += static_cast<size_t>(paletteColors) * (paletteEntrySize / 8);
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
    // Shorter lines would leave the rest of each row unset.
    if (bytesPerLine < width) return false;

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
    bool (*check)(const unsigned char*, size_t) = nullptr;
    if (ustricmp(extension, "tga") == 0) check = isSafeTga;
    if (ustricmp(extension, "pcx") == 0) check = isSafePcx;
    if (ustricmp(extension, "jpg") == 0 || ustricmp(extension, "jpeg") == 0) check = isSafeJpeg;
    if (check) {
        std::vector<unsigned char> data;
        if (readWholeFile(path, MAX_FILE_SIZE, data) != WholeFile::Read || !check(data.data(), data.size()))
            return nullptr;
    }
    // Allegro converts colour-mapped pictures through all 256 entries; those a
    // file leaves out read as black, never as leftovers.
    PALETTE own;
    if (!palette) palette = own;
    std::memset(palette, 0, sizeof(PALETTE));
    return load_bitmap(path, palette);
}

}  // namespace tumblast
