#include "platform/file_save.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace tumblast {

SaveTarget findSaveTarget(const char* path) {
    SaveTarget target;
    struct stat info;
    if (lstat(path, &info) != 0) {
        if (errno == ENOENT) {
            target.kind = SaveTarget::Missing;
            target.path = path;
        }
        return target;
    }
    target.path = path;
    if (S_ISLNK(info.st_mode)) {
        // The player's link stays; the file at its end is what changes.
        char* real = realpath(path, nullptr);
        if (!real) return target;
        target.path = real;
        std::free(real);
        if (stat(target.path.c_str(), &info) != 0) return target;
    }
    if (!S_ISREG(info.st_mode)) return target;
    target.kind = SaveTarget::Regular;
    target.writable = access(target.path.c_str(), W_OK) == 0 && (info.st_mode & S_IWUSR);
    target.mode = info.st_mode & 07777;
    target.owner = info.st_uid;
    target.group = info.st_gid;
    return target;
}

bool writeNewFile(const std::string& path, const std::string& data, const SaveTarget& like) {
    struct stat info;
    if (lstat(path.c_str(), &info) == 0) {
        if (!S_ISREG(info.st_mode) && !S_ISLNK(info.st_mode)) return false;
        if (unlink(path.c_str()) != 0) return false;
    }
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    bool ok = true;
    if (like.kind == SaveTarget::Regular) {
        // Only root may give a file away; for anyone else this is the owner already.
        if (like.owner != geteuid() || like.group != getegid()) (void)!fchown(fd, like.owner, like.group);
        ok = fchmod(fd, like.mode) == 0;
    }
    size_t done = 0;
    while (ok && done < data.size()) {
        ssize_t n = write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) ok = false;
        else done += n;
    }
    if (close(fd) != 0) ok = false;
    if (!ok) unlink(path.c_str());
    return ok;
}

bool replaceFile(const std::string& from, const std::string& to) { return std::rename(from.c_str(), to.c_str()) == 0; }

void removeFile(const std::string& path) { unlink(path.c_str()); }

}  // namespace tumblast
