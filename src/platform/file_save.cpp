#include "platform/file_save.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/files.h"

namespace tumblast {

namespace {

bool writeAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = pwrite(fd, data.data() + done, data.size() - done, done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += n;
    }
    return true;
}

bool holds(const std::string& path, const std::string& text) {
    std::vector<unsigned char> bytes;
    return readWholeFile(path.c_str(), text.size(), bytes) == WholeFile::Read &&
           std::string(bytes.begin(), bytes.end()) == text;
}

std::string folderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

void syncFolder(const std::string& path) {
    int fd = open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

// A new file of a name no one else holds, or -1 when the folder takes none.
int makeNewFile(const std::string& path, std::string& name) {
    // Left by an earlier version's run cut short; anything else of that name stays.
    const std::string leftover = path + ".new";
    struct stat info;
    if (lstat(leftover.c_str(), &info) == 0 && (S_ISREG(info.st_mode) || S_ISLNK(info.st_mode)))
        unlink(leftover.c_str());
    std::vector<char> pattern(path.begin(), path.end());
    const char suffix[] = ".new-XXXXXX";
    pattern.insert(pattern.end(), suffix, suffix + sizeof suffix);
    int fd = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd >= 0) name = pattern.data();
    return fd;
}

bool saveBeside(const SaveTarget& target, const std::string& text, bool (*readsBack)(const std::string&),
                bool& folderRefused) {
    std::string fresh;
    int fd = makeNewFile(target.path, fresh);
    folderRefused = fd < 0;
    if (fd < 0) return false;
    bool ok = true;
    if (target.kind == SaveTarget::Regular) {
        // Only root may give a file away; for anyone else this is the owner already.
        if (target.owner != geteuid() || target.group != getegid()) (void)!fchown(fd, target.owner, target.group);
        ok = fchmod(fd, target.mode) == 0;
    } else {
        mode_t mask = umask(0);
        umask(mask);
        ok = fchmod(fd, 0666 & ~mask) == 0;
    }
    ok = ok && writeAll(fd, text) && fsync(fd) == 0;
    if (close(fd) != 0) ok = false;
    ok = ok && holds(fresh, text) && readsBack(text) && rename(fresh.c_str(), target.path.c_str()) == 0;
    if (!ok) {
        unlink(fresh.c_str());
        return false;
    }
    syncFolder(target.path);
    return true;
}

bool saveInPlace(const SaveTarget& target, const std::string& old, const std::string& text,
                 bool (*readsBack)(const std::string&)) {
    if (!readsBack(text)) return false;
    int fd = open(target.path.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info;
    bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    // Room for the longer text first, so a full disk stops the save before
    // the old text is touched.
    if (ok && text.size() > old.size()) {
        int error = posix_fallocate(fd, 0, text.size());
        if (error != 0 && error != EOPNOTSUPP && error != EINVAL) {
            (void)!ftruncate(fd, old.size());
            ok = false;
        }
    }
    if (!ok) {
        close(fd);
        return false;
    }
    ok = writeAll(fd, text) && ftruncate(fd, text.size()) == 0 && fsync(fd) == 0 && holds(target.path, text);
    if (!ok) {
        // What was written gives way to the old text again.
        if (writeAll(fd, old)) (void)!ftruncate(fd, old.size());
        fsync(fd);
    }
    if (close(fd) != 0) ok = false;
    return ok;
}

}  // namespace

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
    target.links = info.st_nlink;
    return target;
}

bool saveWholeFile(const SaveTarget& target, const std::string& old, const std::string& text,
                   bool (*readsBack)(const std::string& text)) {
    if (target.kind == SaveTarget::Unusable) return false;
    bool folderRefused = false;
    if (target.kind == SaveTarget::Missing || target.links <= 1) {
        if (saveBeside(target, text, readsBack, folderRefused)) return true;
        if (!folderRefused || target.kind == SaveTarget::Missing) return false;
    }
    return saveInPlace(target, old, text, readsBack);
}

bool keepAside(const std::string& path, const std::string& aside) {
    // A link fails on a name that is taken, where a rename would replace it.
    if (link(path.c_str(), aside.c_str()) != 0) return false;
    if (unlink(path.c_str()) != 0) {
        unlink(aside.c_str());
        return false;
    }
    return true;
}

}  // namespace tumblast
