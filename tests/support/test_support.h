#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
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

// When the shared test main's initGame returned.
extern std::chrono::steady_clock::time_point startupFinished;

// The folder of the test program, where the data folders are linked.
std::string binaryFolder();

// Puts every setting back as the object found it.
class SettingsGuard {
public:
    SettingsGuard();
    ~SettingsGuard();
    SettingsGuard(const SettingsGuard&) = delete;
    SettingsGuard& operator=(const SettingsGuard&) = delete;

private:
    std::vector<int> saved;
};

// Makes a folder the current one for the object's life; by default the
// program's folder, where misc/ and gfx/ are linked (the game opens its files
// relative to the current folder). A folder that cannot be entered or left
// fails the test.
class InFolder {
public:
    explicit InFolder(const std::string& folder = binaryFolder());
    ~InFolder();
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;
    bool entered() const { return inside; }

private:
    std::string previous;
    bool inside = false;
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
    std::unique_ptr<InFolder> folder;
};

// Tells whether a frame was drawn between two calls: each call leaves a marker
// pixel in a corner of the back buffer that the next frame's clear wipes out.
// Call it where the game reads its clock (FakeClock::onRead), between frames.
bool drawnSinceLastCall();

// Writes the current back buffer to a PNG under the test output folder and returns its path.
std::string saveScreenshot(const std::string& name);

// Ends the test program with exit code 1 and a message naming the test and
// `what` when the object is still alive after `bound`: a hang fails within
// the bound instead of at ctest's limit.
class Watchdog {
public:
    Watchdog(std::chrono::milliseconds bound, std::string what);
    ~Watchdog();
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    std::mutex mutex;
    std::condition_variable changed;
    bool ended = false;
    std::thread watcher;
};

// Runs a screen on the fake clock with a quit request (as from SIGTERM) at
// clock read `atRead`: whether the request came and the screen ended within a
// few reads of it (the frame under way and a fade after it). The request is
// withdrawn at the end. A screen still running a minute after it started
// ends the test program (Watchdog).
bool endsSoonAfterQuitRequest(int atRead, const std::function<void()>& screen);

}  // namespace tumblast::test
