#include "platform/file_save.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <vector>

#include "platform/files.h"
#include "platform/signals.h"

namespace tumblast {

namespace {

long writeWithPwrite(int fd, const char* data, size_t size, size_t offset) { return pwrite(fd, data, size, offset); }

}  // namespace

long (*writeFileAt)(int fd, const char* data, size_t size, size_t offset) = writeWithPwrite;

namespace {

// A leftover older than this run is no save under way in another one.
const time_t runStarted = time(nullptr);

std::mutex saveLock;
std::atomic<bool> saving{false};

// False with errno set.
bool writeAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        long n = writeFileAt(fd, data.data() + done, data.size() - done, done);
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) errno = EIO;
        if (n <= 0) return false;
        done += n;
    }
    return true;
}

bool noRoom(int error) { return error == ENOSPC || error == EDQUOT; }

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

bool isAsciiLetterOrDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The name makeNewFile gives: the file's own, ".new-" and six letters or digits.
bool isNewFileName(const std::string& name, const std::string& file) {
    const std::string prefix = file + ".new-";
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) return false;
    for (size_t i = prefix.size(); i < name.size(); i++)
        if (!isAsciiLetterOrDigit(name[i])) return false;
    return true;
}

// New files of earlier saves cut short (killed, or the power gone). Only
// the player's own regular files of an earlier run go: never through a
// link, never another player's, never one another run may be writing now.
void removeLeftovers(const std::string& path) {
    DIR* folder = opendir(folderOf(path).c_str());
    if (!folder) return;
    const std::string file = path.substr(path.rfind('/') + 1);
    while (dirent* entry = readdir(folder)) {
        if (!isNewFileName(entry->d_name, file)) continue;
        struct stat info;
        if (fstatat(dirfd(folder), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode) &&
            info.st_uid == geteuid() && info.st_mtime < runStarted)
            unlinkat(dirfd(folder), entry->d_name, 0);
    }
    closedir(folder);
}

// The new file takes the old one's owner and group where it may: only root
// may give a file away, but anyone may hand their file a group they are in.
// False when the group cannot be kept, as the group's other members could
// no longer save it then.
bool keepOwners(int fd, const SaveTarget& target) {
    struct stat made;
    if (fstat(fd, &made) != 0) return false;
    if (made.st_uid == target.owner && made.st_gid == target.group) return true;
    if (fchown(fd, target.owner, target.group) != 0) (void)!fchown(fd, static_cast<uid_t>(-1), target.group);
    return fstat(fd, &made) == 0 && made.st_gid == target.group;
}

enum class Beside {
    Saved,
    Failed,   // the text refused, or the disk failing: nothing else is tried
    Refused,  // no new file could take the old one's place: in place may still do
};

Beside saveBeside(const SaveTarget& target, const std::string& text) {
    std::string fresh;
    int fd = makeNewFile(target.path, fresh);
    if (fd < 0) return Beside::Refused;
    Beside failure = Beside::Failed;
    bool ok = true;
    mode_t mode;
    if (target.kind == SaveTarget::Regular) {
        // In place the file keeps its group; a file kept aside leaves no such choice.
        if (!keepOwners(fd, target) && target.links > 0) {
            ok = false;
            failure = Beside::Refused;
        }
        mode = target.mode;
    } else {
        mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    // Whatever the old mode, its owner may read the file back and write it
    // again next time.
    ok = ok && fchmod(fd, mode | S_IRUSR | S_IWUSR) == 0;
    if (ok && !(writeAll(fd, text) && fsync(fd) == 0)) {
        ok = false;
        if (noRoom(errno)) failure = Beside::Refused;
    }
    if (close(fd) != 0) {
        if (ok && noRoom(errno)) failure = Beside::Refused;
        ok = false;
    }
    ok = ok && holds(fresh, text);
    // A sticky folder keeps a file of another owner from being replaced.
    if (ok && rename(fresh.c_str(), target.path.c_str()) != 0) {
        ok = false;
        if (errno == EPERM || errno == EACCES) failure = Beside::Refused;
    }
    if (!ok) {
        unlink(fresh.c_str());
        return failure;
    }
    syncFolder(target.path);
    return Beside::Saved;
}

bool saveInPlace(const SaveTarget& target, const std::string& old, const std::string& text) {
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
    // The disk gives back exactly the text (checked byte for byte), so the
    // text is judged once, before either way of writing it.
    if (target.kind == SaveTarget::Unusable || !readsBack(text)) return false;
    removeLeftovers(target.path);
    if (target.kind == SaveTarget::Missing || target.links <= 1) {
        Beside beside = saveBeside(target, text);
        if (beside == Beside::Saved) return true;
        if (beside == Beside::Failed || target.kind == SaveTarget::Missing || target.links == 0) return false;
    }
    return saveInPlace(target, old, text);
}

SaveInProgress::SaveInProgress() {
    saveLock.lock();
    saving = true;
    holdSecondQuitSignal();
}

SaveInProgress::~SaveInProgress() {
    // A second signal held meanwhile ends the game here, before another save can start.
    releaseHeldQuitSignal();
    saving = false;
    saveLock.unlock();
}

bool waitForSaveInProgress() {
    if (!saving) return false;
    std::lock_guard<std::mutex> done(saveLock);
    return true;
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
