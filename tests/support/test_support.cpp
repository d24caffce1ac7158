/*
 * Shared helpers behind the game's tests: a message sink that records text, start-up hooks, a fake
 * counter swapped in through setCounterSource, settings snapshots, a temporary current folder,
 * back-buffer reads and picture comparison through ImageMagick, a watchdog thread and a real-clock
 * timer. FakeClock's statics are the state that fakeRead, fakeRest and the quit-request helper
 * share. endsSoonAfterQuitRequest relies on a FakeClock being installed, because only fakeRead
 * calls onRead and counts reads. Answers registered with answerAtStart run only when
 * runAnswersAtStart is called.
 */
#include "support/test_support.h"

#include <allegro.h>
#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "framework/any_switch.h"
#include "framework/gl.h"
#include "framework/keyboard.h"
#include "framework/quit_request.h"
#include "framework/settings.h"
#include "platform/message_box.h"
#include "platform/perf_counter.h"
#include "platform/thread_clock.h"
#include "support/screen_pixels.h"

namespace tumblast::test {

namespace {
// One list shared by every recorder; making a new recorder empties it.
std::vector<std::string> recorded;
void record(const char* text) { recorded.emplace_back(text); }
}  // namespace

MessageRecorder::MessageRecorder() {
    recorded.clear();
    setMessageSink(record);
}
MessageRecorder::~MessageRecorder() { setMessageSink(nullptr); }
const std::vector<std::string>& MessageRecorder::messages() const { return recorded; }
void MessageRecorder::clear() { recorded.clear(); }

std::chrono::steady_clock::time_point startupFinished;

namespace {
// Made on first use, so a source's static set-up may add to it.
std::vector<void (*)()>& answersAtStart() {
    static std::vector<void (*)()> answers;
    return answers;
}
}  // namespace

// Returning true lets a registration initialise a namespace-scope bool during static set-up.
bool answerAtStart(void (*answer)()) {
    answersAtStart().push_back(answer);
    return true;
}

void runAnswersAtStart() {
    for (void (*answer)() : answersAtStart()) answer();
}

int64_t FakeClock::now = 0;
int64_t FakeClock::perRead = 0;
int64_t FakeClock::lateness = 0;
int64_t FakeClock::slept = 0;
int FakeClock::reads = 0;
void (*FakeClock::onRead)() = nullptr;

namespace {
// onRead runs before reads is counted, so inside it reads equals the number of earlier reads. The
// value returned is the one before the step: with perRead 5, reads give 1000000000, then
// 1000000005.
int64_t fakeRead() {
    if (FakeClock::onRead) FakeClock::onRead();
    FakeClock::reads++;
    int64_t value = FakeClock::now;
    FakeClock::now += FakeClock::perRead;
    return value;
}

// With now 100, until 150 and lateness 10, slept grows by 60 and now becomes 160; a rest that is
// already due changes nothing and gets no lateness.
void fakeRest(int64_t until) {
    if (FakeClock::now >= until) return;
    FakeClock::slept += until + FakeClock::lateness - FakeClock::now;
    FakeClock::now = until + FakeClock::lateness;
}
}  // namespace

// Every static is reset here, so a test sees none of the previous test's clock.
FakeClock::FakeClock() {
    now = 1000000000;
    perRead = 0;
    lateness = 0;
    slept = 0;
    reads = 0;
    onRead = nullptr;
    setCounterSource(fakeRead, fakeRest);
}
// onRead is cleared before the sources are handed back.
FakeClock::~FakeClock() {
    onRead = nullptr;
    setCounterSource(nullptr, nullptr);
}

// The saved copy spans SETTING_COUNT values, and the destructor copies back the same range.
SettingsGuard::SettingsGuard() : saved(settings, settings + SETTING_COUNT) {}
SettingsGuard::~SettingsGuard() { std::copy(saved.begin(), saved.end(), settings); }

std::vector<int> settingsAllegroReads(const std::string& text) {
    std::string plain = text;
    for (char& c : plain)
        if (c == 0 || static_cast<unsigned char>(c) >= 0x80) c = '~';
    set_config_data(plain.data(), static_cast<int>(plain.size()));
    std::vector<int> values;
    for (const SettingInfo& s : settingInfo)
        values.push_back(std::clamp(get_config_int(s.section, s.key, s.defaultValue), 0, s.maxValue));
    return values;
}

std::vector<std::string> fuzzCorpus(const std::string& reader) {
    const std::string folder = std::string(FUZZ_CORPUS) + "/" + reader;
    std::vector<std::string> names;
    // A missing folder gives no seeds. Every name starting with '.' is skipped, including . and
    // ..; sorting fixes an order that readdir does not give.
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir))
            if (entry->d_name[0] != '.') names.push_back(entry->d_name);
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    std::vector<std::string> seeds;
    for (const std::string& name : names) {
        std::ifstream in(folder + "/" + name, std::ios::binary);
        seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return seeds;
}

InFolder::InFolder(const std::string& folder) {
    char cwd[4096];
    // When getcwd fails, "." is used as the place to return to.
    previous = getcwd(cwd, sizeof cwd) ? cwd : ".";
    inside = chdir(folder.c_str()) == 0;
    if (!inside) ADD_FAILURE() << "could not enter " << folder;
}

InFolder::~InFolder() {
    // The destructor returns only when the constructor got inside the folder.
    if (inside && chdir(previous.c_str()) != 0) ADD_FAILURE() << "could not return to " << previous;
}

TempDir::TempDir() {
    char pattern[] = "/tmp/tumblast-test-XXXXXX";
    if (!mkdtemp(pattern)) std::abort();
    dir = pattern;
    folder = std::make_unique<InFolder>(dir);
    if (!folder->entered()) std::abort();
}

TempDir::~TempDir() {
    // Leaving the folder before removing it keeps the process out of a deleted directory; a failed
    // rm is only reported.
    folder.reset();
    std::string command = "rm -rf '" + dir + "'";
    if (std::system(command.c_str()) != 0) std::fprintf(stderr, "could not remove %s\n", dir.c_str());
}

void TempDir::write(const std::string& name, const std::string& text) const {
    std::ofstream(dir + "/" + name) << text;
}

std::string TempDir::read(const std::string& name) const {
    std::ifstream in(dir + "/" + name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string binaryFolder() { return programFolder; }

bool drawnSinceLastCall() {
    // Screen (0, 599) is OpenGL's (0, 0), the same pixel the 1 x 1 scissor below clears to
    // magenta. Any other colour there means a frame was drawn over the marker.
    Rgb seen = pixelAt(0, 599);  // where the marker below goes
    bool drawn = seen.r != 255 || seen.g != 0 || seen.b != 255;
    float clearColor[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColor);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 1, 1);
    glClearColor(1, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(clearColor[0], clearColor[1], clearColor[2], clearColor[3]);
    return drawn;
}

void releaseInput() {
    clear_keybuf();
    keyQueue.clear();
    // Allegro's key array is declared const here, so it is cleared through a cast.
    std::memset(const_cast<char*>(key), 0, KEY_MAX);
    mouse_b = 0;
    for (int i = 0; i < MAX_JOYSTICKS; i++)
        for (int j = 0; j < MAX_JOYSTICK_BUTTONS; j++) joy[i].button[j].b = 0;
    lookAtSwitches(false);
}

std::vector<unsigned char> readPicture(const std::string& path, int w, int h) {
    std::string command = "/usr/bin/convert '" + path + "' -depth 8 ppm:- 2>/dev/null";
    FILE* in = popen(command.c_str(), "r");
    if (!in) return {};
    int fileW = 0, fileH = 0, top = 0;
    std::vector<unsigned char> rgb(static_cast<size_t>(w) * h * 3);
    // fgetc consumes the single whitespace byte after the maximum value. Any failed read, another
    // size or a maximum other than 255 gives an empty picture.
    bool read = std::fscanf(in, "P6 %d %d %d", &fileW, &fileH, &top) == 3 && std::fgetc(in) != EOF && fileW == w &&
                fileH == h && top == 255 && std::fread(rgb.data(), 1, rgb.size(), in) == rgb.size();
    pclose(in);
    return read ? rgb : std::vector<unsigned char>{};
}

bool writePicture(const std::vector<unsigned char>& rgb, int w, int h, const std::string& name) {
    std::string folder = binaryFolder() + "test-output";
    std::string command = "mkdir -p '" + folder + "' && /usr/bin/convert ppm:- '" + folder + "/" + name + ".png'";
    FILE* out = popen(command.c_str(), "w");
    if (!out) return false;
    std::fprintf(out, "P6\n%d %d\n255\n", w, h);
    std::fwrite(rgb.data(), 1, rgb.size(), out);
    // The pipe's status is 0 only when mkdir and convert both succeeded.
    return pclose(out) == 0;
}

std::vector<unsigned char> backBufferBlock(int x, int y, int w, int h) {
    std::vector<unsigned char> rgba(static_cast<size_t>(w) * h * 4), rgb(static_cast<size_t>(w) * h * 3);
    readBackBuffer(x, y, w, h, rgba.data());
    for (int row = 0; row < h; row++)
        for (int col = 0; col < w; col++)
            for (int c = 0; c < 3; c++) rgb[(row * w + col) * 3 + c] = rgba[((h - 1 - row) * w + col) * 4 + c];
    return rgb;
}

int pixelsOffReference(const std::string& reference, const std::string& name, int x, int y, int w, int h,
                       int tolerance) {
    std::vector<unsigned char> drawn = backBufferBlock(x, y, w, h);
    // The drawn block is written before the reference is read, so it exists to become a new
    // reference even when the reference is missing.
    writePicture(drawn, w, h, name);
    std::vector<unsigned char> known = readPicture(reference, w, h);
    if (known.size() != drawn.size()) return w * h;
    int off = 0;
    for (size_t i = 0; i < drawn.size(); i += 3) {
        int worst = 0;
        // A pixel counts by its worst channel: (10, 20, 30) against (12, 20, 34) differs by 4,
        // above the default tolerance of 2.
        for (int c = 0; c < 3; c++) worst = std::max(worst, std::abs(drawn[i + c] - known[i + c]));
        off += worst > tolerance;
    }
    return off;
}

std::string saveScreenshot(const std::string& name) {
    std::string folder = binaryFolder() + "test-output";
    std::string mk = "mkdir -p '" + folder + "'";
    if (std::system(mk.c_str()) != 0) return "";
    ScreenPixels screen;
    // A binary PPM, turned into PNG by ImageMagick when it is there.
    std::string ppm = folder + "/" + name + ".ppm";
    FILE* f = std::fopen(ppm.c_str(), "wb");
    if (!f) return "";
    std::fprintf(f, "P6\n800 600\n255\n");
    for (int y = 0; y < 600; y++)
        for (int x = 0; x < 800; x++) std::fwrite(screen.rgba(x, y), 1, 3, f);
    std::fclose(f);
    std::string png = folder + "/" + name + ".png";
    std::string convert = "/usr/bin/convert '" + ppm + "' '" + png + "' 2>/dev/null && rm -f '" + ppm + "'";
    // The PPM is kept and its path returned when convert fails.
    if (std::system(convert.c_str()) == 0) return png;
    return ppm;
}

Watchdog::Watchdog(std::chrono::milliseconds bound, std::string what) {
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    // Outside a running test current_test_info is null and the name parts are empty.
    std::string message = std::string(test ? test->test_suite_name() : "") + "." + (test ? test->name() : "") + ": " +
                          what + " still running after " + std::to_string(bound.count()) + " ms\n";
    watcher = std::thread([this, bound, message] {
        std::unique_lock<std::mutex> lock(mutex);
        // The predicate guards against spurious wake-ups; when time runs out, _Exit ends the
        // program without running destructors or exit handlers.
        if (changed.wait_for(lock, bound, [this] { return ended; })) return;
        std::fputs(message.c_str(), stderr);
        std::_Exit(1);
    });
}

Watchdog::~Watchdog() {
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Setting ended under the lock means the watcher cannot miss the wake-up between checking
        // the flag and waiting.
        ended = true;
    }
    changed.notify_one();
    watcher.join();
}

namespace {
int quitAtRead = 0;
int quitRequestedAt = -1;
// The request fires once, while read number atRead + 1 is in progress, because onRead runs before
// reads is incremented.
void requestQuitOnTime() {
    if (FakeClock::reads == quitAtRead && quitRequestedAt < 0) {
        requestQuit();
        quitRequestedAt = FakeClock::reads;
    }
}
}  // namespace

bool endsSoonAfterQuitRequest(int atRead, const std::function<void()>& screen) {
    clearQuitRequest();
    quitAtRead = atRead;
    quitRequestedAt = -1;
    FakeClock::reads = 0;
    FakeClock::onRead = requestQuitOnTime;
    {
        // Far more than a few hundred frames take on a loaded machine under the sanitizers.
        Watchdog watchdog(std::chrono::seconds(60), "a screen given a quit request");
        screen();
    }
    FakeClock::onRead = nullptr;
    clearQuitRequest();
    // With atRead 50 the request comes at reads 50, and the screen must stop by reads 62.
    return quitRequestedAt >= 0 && FakeClock::reads - quitRequestedAt <= 12;
}

TimedRun timeOnTheRealClock(const std::function<void()>& run) {
    auto start = std::chrono::steady_clock::now();
    double cpu = threadCpuSeconds();
    run();
    // The processor time counts this thread only, not work done on other threads.
    cpu = threadCpuSeconds() - cpu;
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), cpu};
}

}  // namespace tumblast::test
