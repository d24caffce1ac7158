#include "platform/files.h"

#include <allegro.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

namespace tumblast {

namespace {

FileKind kindOf(const struct stat& info) { return S_ISREG(info.st_mode) ? FileKind::Regular : FileKind::Other; }

}  // namespace

void keepStandardDescriptorsOpen() {
    // A new descriptor takes the lowest free number.
    for (;;) {
        int fd = open("/dev/null", O_RDWR);
        if (fd < 0) return;
        if (fd > 2) {
            close(fd);
            return;
        }
    }
}

FileKind fileKind(const char* path) {
    struct stat info;
    return stat(path, &info) != 0 ? FileKind::Missing : kindOf(info);
}

WholeFile readWholeFile(const char* path, size_t maxSize, std::vector<unsigned char>& data) {
    data.clear();
    struct stat info;
    if (stat(path, &info) != 0) return WholeFile::Missing;
    if (kindOf(info) != FileKind::Regular) return WholeFile::Unusable;
    if (static_cast<unsigned long long>(info.st_size) > maxSize) return WholeFile::TooLarge;
    std::ifstream in(path, std::ios::binary);
    if (!in) return WholeFile::Unusable;
    data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return in.bad() ? WholeFile::Unusable : WholeFile::Read;
}

// Allegro's get_executable_name and path helpers stop at 1,023 characters,
// so the link is read here, growing the buffer until the whole path fits.
std::string programPath() {
    std::string path(256, '\0');
    for (;;) {
        ssize_t length = readlink("/proc/self/exe", &path[0], path.size());
        if (length < 0) break;
        if (static_cast<size_t>(length) < path.size()) return path.substr(0, length);
        path.resize(path.size() * 2);
    }
    char fallback[1024];
    get_executable_name(fallback, sizeof fallback);
    return fallback;
}

}  // namespace tumblast
