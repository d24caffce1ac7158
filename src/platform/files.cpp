#include "platform/files.h"

#include <allegro.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace tumblast {

namespace {

FileKind kindOf(const struct stat& info) { return S_ISREG(info.st_mode) ? FileKind::Regular : FileKind::Other; }

long readWithPread(int fd, char* data, size_t size, size_t offset) { return pread(fd, data, size, offset); }

}  // namespace

long (*readFileAt)(int fd, char* data, size_t size, size_t offset) = readWithPread;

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
    // A device is never opened; a pipe put in the file's place meanwhile
    // opens at once and is refused once open.
    struct stat info;
    if (stat(path, &info) != 0) return WholeFile::Missing;
    if (kindOf(info) != FileKind::Regular) return WholeFile::Unusable;
    if (static_cast<unsigned long long>(info.st_size) > maxSize) return WholeFile::TooLarge;
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return WholeFile::Unusable;
    WholeFile read = fstat(fd, &info) == 0 && kindOf(info) == FileKind::Regular ? WholeFile::Read : WholeFile::Unusable;
    std::vector<char> chunk(1 << 16);
    while (read == WholeFile::Read) {
        long n = readFileAt(fd, chunk.data(), chunk.size(), data.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) read = WholeFile::Unusable;
        if (n <= 0) break;
        data.insert(data.end(), chunk.begin(), chunk.begin() + n);
        // Grown since it was looked at.
        if (data.size() > maxSize) read = WholeFile::TooLarge;
    }
    close(fd);
    if (read != WholeFile::Read) data.clear();
    return read;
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
