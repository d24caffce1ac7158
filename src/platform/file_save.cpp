#include "platform/file_save.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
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

std::mutex saveLock;
std::atomic<bool> saving{false};

// The new file of a save, beside the target: its name, this and the process id.
const char SAVE_MARK[] = ".tumblast-save-";

// `size` bytes at `offset`; false with errno set.
bool writeAll(int fd, const char* data, size_t size, size_t offset) {
    size_t done = 0;
    while (done < size) {
        long n = writeFileAt(fd, data + done, size - done, offset + done);
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) errno = EIO;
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

bool isOwnRegularFile(const struct stat& info) { return S_ISREG(info.st_mode) && info.st_uid == geteuid(); }

// The process whose save left a file of that name, or 0 for a name no save gives.
pid_t saverOf(const std::string& name, const std::string& file) {
    const std::string prefix = file + SAVE_MARK;
    if (name.size() <= prefix.size() || name.size() > prefix.size() + 9 || name.compare(0, prefix.size(), prefix) != 0)
        return 0;
    pid_t pid = 0;
    for (size_t i = prefix.size(); i < name.size(); i++) {
        if (name[i] < '0' || name[i] > '9') return 0;
        pid = pid * 10 + (name[i] - '0');
    }
    return name.compare(prefix.size(), std::string::npos, std::to_string(pid)) == 0 ? pid : 0;
}

// New files of saves cut short (killed, or the power gone): only the
// player's own regular files, of processes that have ended. This process
// saves one file at a time, so one of its own number is from an earlier one.
void removeLeftovers(const std::string& path) {
    DIR* folder = opendir(folderOf(path).c_str());
    if (!folder) return;
    const std::string file = path.substr(path.rfind('/') + 1);
    while (dirent* entry = readdir(folder)) {
        const pid_t saver = saverOf(entry->d_name, file);
        if (saver <= 0 || (saver != getpid() && !(kill(saver, 0) != 0 && errno == ESRCH))) continue;
        struct stat info;
        if (fstatat(dirfd(folder), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && isOwnRegularFile(info))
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

// A sticky folder lets only the owner of a file, or of the folder, replace
// or remove it.
bool stickyFolderKeeps(const SaveTarget& target) {
    struct stat folder;
    return geteuid() != 0 && stat(folderOf(target.path).c_str(), &folder) == 0 && (folder.st_mode & S_ISVTX) &&
           target.owner != geteuid() && folder.st_uid != geteuid();
}

enum class Beside {
    Saved,
    Failed,   // the text refused, the disk failing or full: nothing else is tried
    Refused,  // no new file could take the old one's place: in place may still do
};

Beside saveBeside(const SaveTarget& target, const std::string& text) {
    const std::string fresh = target.path + SAVE_MARK + std::to_string(getpid());
    int fd = open(fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) return errno == EACCES || errno == EPERM ? Beside::Refused : Beside::Failed;
    Beside failure = Beside::Failed;
    bool ok = true;
    mode_t mode;
    if (target.kind == SaveTarget::Regular) {
        // In place the file keeps its group; a file kept aside leaves no such choice.
        if (!keepOwners(fd, target) && target.keepAs.empty()) {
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
    ok = ok && fchmod(fd, mode | S_IRUSR | S_IWUSR) == 0 && writeAll(fd, text.data(), text.size(), 0) &&
         fsync(fd) == 0;
    if (close(fd) != 0) ok = false;
    ok = ok && holds(fresh, text);
    const bool keepAside = ok && !target.keepAs.empty();
    // A link fails on a name that is taken, where a rename would replace it.
    if (keepAside && link(target.path.c_str(), target.keepAs.c_str()) != 0) ok = false;
    // A sticky folder keeps a file of another owner from being replaced.
    if (ok && rename(fresh.c_str(), target.path.c_str()) != 0) {
        ok = false;
        if (errno == EPERM || errno == EACCES) failure = Beside::Refused;
        if (keepAside) unlink(target.keepAs.c_str());
    }
    if (!ok) {
        unlink(fresh.c_str());
        return failure;
    }
    syncFolder(target.path);
    return Beside::Saved;
}

// The parts of the file a new text changes, the part past the old end first.
struct Span {
    size_t start, end;
};
std::vector<Span> changedSpans(const std::string& old, const std::string& text) {
    // Fewer unchanged bytes than this between two changes go with them, in one write.
    const size_t gap = 16;
    std::vector<Span> spans;
    if (text.size() > old.size()) spans.push_back({old.size(), text.size()});
    const size_t common = std::min(old.size(), text.size());
    for (size_t i = 0; i < common; i++) {
        if (old[i] == text[i]) continue;
        if (!spans.empty() && spans.back().start < common && i - spans.back().end < gap)
            spans.back().end = i + 1;
        else
            spans.push_back({i, i + 1});
    }
    return spans;
}

bool saveInPlace(const SaveTarget& target, const std::string& old, const std::string& text) {
    int fd = open(target.path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    // The file that was read, and nothing put in its place since.
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_dev != target.device ||
        info.st_ino != target.inode || static_cast<unsigned long long>(info.st_size) != old.size()) {
        close(fd);
        return false;
    }
    // Only the bytes that change are written: where putting the old ones back
    // fails too (a full copy-on-write disk), the rest of the file is still old.
    const std::vector<Span> spans = changedSpans(old, text);
    size_t begun = 0;
    bool ok = true;
    while (ok && begun < spans.size()) {
        const Span& span = spans[begun++];
        ok = writeAll(fd, text.data() + span.start, span.end - span.start, span.start);
    }
    const bool cut = ok && text.size() < old.size();
    ok = ok && ftruncate(fd, text.size()) == 0 && fsync(fd) == 0 && holds(target.path, text);
    if (!ok) {
        // The old bytes go back where new ones were written.
        for (size_t i = 0; i < begun; i++) {
            const Span& span = spans[i];
            if (span.start < old.size())
                writeAll(fd, old.data() + span.start, std::min(span.end, old.size()) - span.start, span.start);
        }
        if (cut) writeAll(fd, old.data() + text.size(), old.size() - text.size(), text.size());
        (void)!ftruncate(fd, old.size());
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
    target.device = info.st_dev;
    target.inode = info.st_ino;
    return target;
}

bool saveWholeFile(const SaveTarget& target, const std::string& old, const std::string& text,
                   const std::function<bool(const std::string& text)>& readsBack) {
    // The disk gives back exactly the text (checked byte for byte), so the
    // text is judged once, before either way of writing it.
    if (target.kind == SaveTarget::Unusable || !readsBack(text)) return false;
    const bool keepAside = !target.keepAs.empty();
    // Its second name could not be taken back once the new file is refused.
    if (keepAside && stickyFolderKeeps(target)) return false;
    removeLeftovers(target.path);
    if (target.kind == SaveTarget::Missing || target.links <= 1 || keepAside) {
        Beside beside = saveBeside(target, text);
        if (beside == Beside::Saved) return true;
        if (beside == Beside::Failed || target.kind == SaveTarget::Missing || keepAside) return false;
    }
    return saveInPlace(target, old, text);
}

void removeEarlierNewFile(const char* path) {
    struct stat info;
    if (lstat(path, &info) == 0 && isOwnRegularFile(info) && info.st_nlink == 1) unlink(path);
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

}  // namespace tumblast
