/*
 * Reads a whole regular file into a byte vector after stat has shown that it exists and is no
 * larger than maxSize.
 */
#include "framework/whole_file.h"

#include <sys/stat.h>

#include <fstream>
#include <iterator>

namespace tumblast {

WholeFile readWholeFile(const char* path, size_t maxSize, std::vector<unsigned char>& data) {
    // A file refused before reading leaves data empty, and a size exactly equal to maxSize is
    // accepted.
    data.clear();
    struct stat info;
    if (stat(path, &info) != 0) return WholeFile::Missing;
    if (!S_ISREG(info.st_mode)) return WholeFile::Unusable;
    if (static_cast<unsigned long long>(info.st_size) > maxSize) return WholeFile::TooLarge;
    std::ifstream in(path, std::ios::binary);
    if (!in) return WholeFile::Unusable;
    data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return in.bad() ? WholeFile::Unusable : WholeFile::Read;
}

}  // namespace tumblast
