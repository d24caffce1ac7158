#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace tumblast {

enum class FileKind {
    Missing,  // nothing at that path
    Regular,
    Other,    // a folder, a device, a pipe
};

// Opens /dev/null on whichever of descriptors 0, 1 and 2 the program was
// started without, so no file or connection opened later takes one of them
// and receives what is written to stdout or stderr. First thing in main.
void keepStandardDescriptorsOpen();

// What is at a path, links followed.
FileKind fileKind(const char* path);

enum class WholeFile {
    Missing,   // nothing at that path
    Unusable,  // a folder, a device, or a file that cannot be opened or read
    TooLarge,  // a regular file over the size asked for
    Read,
};

// Reads a regular file of at most maxSize bytes whole, so that a check can
// look at every byte before a library parses it. The path is opened without
// blocking, and read only once it is seen to be a regular file; a read that
// fails makes the file unusable.
WholeFile readWholeFile(const char* path, size_t maxSize, std::vector<unsigned char>& data);

// Every read of readWholeFile, as pread: at most `size` bytes from `offset`,
// the count read (0 at the end) or -1 with errno set. Tests put a read that
// fails in its place.
extern long (*readFileAt)(int fd, char* data, size_t size, size_t offset);

// The full path of the running program's file, however long.
std::string programPath();

}  // namespace tumblast
