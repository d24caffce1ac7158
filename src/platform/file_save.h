#pragma once
#include <cstddef>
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
    // Hard links to the file, its own name among them; 0 once the file has
    // gone from the path (kept aside), so there is nothing to write in place.
    unsigned links = 0;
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
// Written beside it and renamed over it where the folder takes a new file
// and the file has no other names; else written in place, so the folder and
// the links stay. In place too where the new file is refused: a folder that
// takes no new file or no rename over a file of another owner (a sticky
// one), a disk with no room for a second copy, a group the new file cannot
// be given. The player's own `.new-` leftovers of earlier runs go.
// `readsBack` judges the text once, before it is written; what is written is
// then checked against it byte for byte, and a text it refuses is never
// written. `old` is what the target holds, put back should an in-place write
// fail.
bool saveWholeFile(const SaveTarget& target, const std::string& old, const std::string& text,
                   bool (*readsBack)(const std::string& text));

// A file the game cannot use is kept under a second name before a new one
// takes its place: false when that name is taken or cannot be made.
bool keepAside(const std::string& path, const std::string& aside);

// Every write of a save, as pwrite: `size` bytes at `offset`, the count
// written or -1 with errno set. Tests put a write that fails part-way or
// takes its time in its place.
extern long (*writeFileAt)(int fd, const char* data, size_t size, size_t offset);

}  // namespace tumblast
