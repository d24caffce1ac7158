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
// nanoseconds and calls `onRead` first, if set. A rest until a count moves it
// there, `lateness` nanoseconds late (at once when it is already there), and
// adds the time it moved to `slept`.
class FakeClock {
public:
    FakeClock();
    ~FakeClock();
    static int64_t now;
    static int64_t perRead;
    static int64_t lateness;
    static int64_t slept;
    static int reads;
    static void (*onRead)();
    static void advanceSeconds(double s) { now += static_cast<int64_t>(s * 1e9 + 0.5); }
};

// When the shared test main's initGame returned.
extern std::chrono::steady_clock::time_point startupFinished;

// A fresh copy's answer to a request, made in a test source's static set-up
// and run by the shared test main before anything else, once every global of
// the game stands; an answer that is not for this copy returns.
bool answerAtStart(void (*answer)());
void runAnswersAtStart();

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

// The settings as Allegro's config reader reads `text`, through
// set_config_data and get_config_int, clamped as the game clamps them. Zero
// bytes and bytes beyond ASCII are first made a plain '~': Allegro's reader
// cannot take them all safely, and to the game they are plain characters.
std::vector<int> settingsAllegroReads(const std::string& text);

// The seed files of one reader's fuzz corpus, in the order of their names.
std::vector<std::string> fuzzCorpus(const std::string& reader);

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

// Lets go of every key, mouse button and joystick button, and empties the key
// buffer and the game's key queue; no button counts as pressed until it goes down again.
void releaseInput();

// RGB pictures of w x h pixels, top row first, read and written through
// ImageMagick. Reading gives an empty picture when the file cannot be read or
// has another size; a picture is written as NAME.png under the test output folder.
std::vector<unsigned char> readPicture(const std::string& path, int w, int h);
bool writePicture(const std::vector<unsigned char>& rgb, int w, int h, const std::string& name);
// The back buffer's w x h block whose top-left pixel is (x, y), as such a picture.
std::vector<unsigned char> backBufferBlock(int x, int y, int w, int h);

// How many pixels of the back buffer's block (x, y, w, h) differ by more than
// `tolerance` levels in a channel from the picture at `reference`; every one
// when that cannot be read. The block is written as NAME.png in the test
// output folder, where a new reference can be taken from.
int pixelsOffReference(const std::string& reference, const std::string& name, int x, int y, int w, int h,
                       int tolerance = 2);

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

// Runs `run` on the real clock: the wall time it took and the processor time
// this thread used.
struct TimedRun {
    double wall;
    double cpu;
};
TimedRun timeOnTheRealClock(const std::function<void()>& run);

}  // namespace tumblast::test
