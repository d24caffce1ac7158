/*
 * Checks the platform file helpers on a temporary folder: fileKind sorts a path into missing,
 * regular or other after following symlinks, and readWholeFile loads a regular file only if it
 * fits a byte limit. programPath is checked against the running test binary and the gfx folder
 * beside it.
 */
#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/test_support.h"

using namespace tumblast;
using tumblast::test::TempDir;

namespace {

TEST(Files, KindsAndWholeReadsOfWhatAPathHolds) {
    TempDir dir;
    dir.write("three", "abc");
    ASSERT_EQ(mkdir("folder", 0755), 0);
    ASSERT_EQ(symlink("three", "link"), 0);
    // A link whose target is absent counts as missing, both for its kind and for reading.
    ASSERT_EQ(symlink("nowhere", "dangling"), 0);
    ASSERT_EQ(mkfifo("pipe", 0644), 0);
    struct Case {
        const char* path;
        FileKind kind;
        WholeFile read;
    } cases[] = {
        {"missing", FileKind::Missing, WholeFile::Missing},
        {"dangling", FileKind::Missing, WholeFile::Missing},
        {"three", FileKind::Regular, WholeFile::Read},
        {"link", FileKind::Regular, WholeFile::Read},
        {"folder", FileKind::Other, WholeFile::Unusable},
        // Opening it would wait for a writer.
        {"pipe", FileKind::Other, WholeFile::Unusable},
        {"/dev/zero", FileKind::Other, WholeFile::Unusable},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fileKind(c.path), c.kind) << c.path;
        // The vector starts non-empty, so the check below shows that a failed read leaves it empty
        // and a good one replaces its contents.
        std::vector<unsigned char> data{'x'};
        // A limit of 3 equals the file's size, so a file exactly at the limit is still read.
        EXPECT_EQ(readWholeFile(c.path, 3, data), c.read) << c.path;
        std::string expected = c.read == WholeFile::Read ? "abc" : "";
        EXPECT_EQ(std::string(data.begin(), data.end()), expected) << c.path;
    }
}

TEST(Files, AFileOverTheSizeAskedForIsNotRead) {
    TempDir dir;
    dir.write("three", "abc");
    std::vector<unsigned char> data;
    // Three bytes over a limit of 2 is refused and leaves the vector empty; an empty file under a
    // zero limit reads.
    EXPECT_EQ(readWholeFile("three", 2, data), WholeFile::TooLarge);
    EXPECT_TRUE(data.empty());
    dir.write("empty", "");
    EXPECT_EQ(readWholeFile("empty", 0, data), WholeFile::Read);
}

TEST(Files, TheProgramPathLeadsToTheFolderOfTheData) {
    std::string path = programPath();
    ASSERT_EQ(path.front(), '/');
    EXPECT_EQ(path.substr(path.rfind('/') + 1), "framework_tests");
    // The gfx data folder beside the binary is a directory, hence other.
    EXPECT_EQ(fileKind((path.substr(0, path.rfind('/') + 1) + "gfx").c_str()), FileKind::Other);
}

}  // namespace
