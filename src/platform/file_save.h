#pragma once
#include <cstddef>
#include <functional>
#include <string>

namespace tumblast {

// What a save at a path would replace.
struct SaveTarget {
    enum Kind {
        Missing,   // nothing there yet: a new file is made at the path
        Regular,   // a regular file, or a chain of links ending in one
        Unusable,  // a folder, a device, a dangling link: never written
    } kind = Unusable;
    // The file to replace: the path itself, or the end of its links.
    std::string path;
    // The player may write it. Root passes every access check, so a file
    // without its owner's write bit counts as read-only too.
    bool writable = false;
    unsigned mode = 0;
    unsigned owner = 0, group = 0;
    // Hard links to the file, its own name among them.
    unsigned links = 0;
    // The file found, which a save in place writes only while it is still there.
    unsigned long long device = 0, inode = 0;
    // A second name for a file the game could not read, which it keeps
    // whole under that name when a new file takes its place; empty for none.
    std::string keepAs;
};
SaveTarget findSaveTarget(const char* path);

// Held over a whole save. Another save waits for it, and a second quit
// signal ends the game only once it is done, so no save is cut short or
// races another one.
class SaveInProgress {
public:
    SaveInProgress();
    ~SaveInProgress();
    SaveInProgress(const SaveInProgress&) = delete;
    SaveInProgress& operator=(const SaveInProgress&) = delete;
};
// Waits for a save under way on another thread: whether there was one.
bool waitForSaveInProgress();

// Gives the target the whole new text, durably, or leaves it as it was.
// Written beside it under a name of the game's and this process's, then
// renamed over it, where the folder takes a new file and the file has no
// other names; else written in place, so the folder and the links stay. In
// place only where no new file can take the old one's place: other hard
// links, a folder that takes no new file or no rename over a file of
// another owner (a sticky one), a group the new file cannot be given. Never
// because the disk is full: then nothing changes. In place only the bytes
// that change are written, and should that fail, the old ones go back.
// A target to keep under a second name is linked to it just before the new
// file takes its place, never written in place: the path holds the old
// file or the new one all the while. New files of earlier saves cut short,
// the player's own of processes that have ended, are removed.
// `readsBack` judges the text once, before it is written; what is written is
// then checked against it byte for byte, and a text it refuses is never
// written. `old` is what the target holds.
bool saveWholeFile(const SaveTarget& target, const std::string& old, const std::string& text,
                   const std::function<bool(const std::string& text)>& readsBack);

// A file an earlier version of the game left at `path` in a save cut
// short: removed when it is a regular file of the player's own with no
// other name, and left alone otherwise.
void removeEarlierNewFile(const char* path);

// Every write of a save, as pwrite: `size` bytes at `offset`, the count
// written or -1 with errno set. Tests put a write that fails part-way or
// takes its time in its place.
extern long (*writeFileAt)(int fd, const char* data, size_t size, size_t offset);

}  // namespace tumblast
