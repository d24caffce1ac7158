#pragma once
#include <allegro.h>

#include <cstddef>

namespace tumblast {

// Allegro's TGA and PCX readers trust the sizes and runs a file gives and
// write past their bitmap when a file lies. These checks walk a whole file as
// Allegro would read it and accept it only when every byte Allegro takes is
// there and every pixel lands inside the picture.
bool isSafeTga(const unsigned char* data, size_t size);
bool isSafePcx(const unsigned char* data, size_t size);
// JPGalleg builds every Huffman table a file defines without checking it and
// decodes damaged scans past its buffers: a JPEG is handed to it only when
// its segments are sound, it is a colour picture in a coding JPGalleg reads
// fully, and libjpeg decodes all of it without a single complaint.
bool isSafeJpeg(const unsigned char* data, size_t size);

// load_bitmap, once a .tga, .pcx or .jpg file has passed its check; null for a
// file that fails it. Other types go to load_bitmap as they are.
BITMAP* loadCheckedBitmap(const char* path, RGB* palette);

}  // namespace tumblast
