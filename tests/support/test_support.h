#pragma once
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace tumblast::test {

// Collects what the game would show in message boxes while it is alive.
class MessageRecorder {
public:
    MessageRecorder();
    ~MessageRecorder();
    const std::vector<std::string>& messages() const;
    void clear();
};

// A clock the test moves by hand. Every read advances it by `perRead`
// nanoseconds and calls `onRead` first, if set.
class FakeClock {
public:
    FakeClock();
    ~FakeClock();
    static int64_t now;
    static int64_t perRead;
    static int reads;
    static void (*onRead)();
    static void advanceSeconds(double s) { now += static_cast<int64_t>(s * 1e9 + 0.5); }
};

// A fresh empty directory made the current one for the object's life.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return dir; }
    void write(const std::string& name, const std::string& text) const;
    std::string read(const std::string& name) const;

private:
    std::string dir;
    std::string previous;
};

// When the shared test main's initGame returned.
extern std::chrono::steady_clock::time_point startupFinished;

// The folder of the test program, where the data folders are linked.
std::string binaryFolder();

// Writes the current back buffer to a PNG under the test output folder and returns its path.
std::string saveScreenshot(const std::string& name);

}  // namespace tumblast::test
