#pragma once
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
};
SaveTarget findSaveTarget(const char* path);

// Makes a new file at the path with the whole data, the mode and owner of
// `like` when that is a regular file. Whatever is
// left at the path from an earlier run is removed first, unless it is a
// folder or the like. False on any failure; no part-written file stays.
bool writeNewFile(const std::string& path, const std::string& data, const SaveTarget& like);

// Renames `from` over `to` in one step.
bool replaceFile(const std::string& from, const std::string& to);

// Removes a file or link; never a folder.
void removeFile(const std::string& path);

}  // namespace tumblast
