#pragma once
// What the sound output really played. The sound tests run with ALSA's default
// device writing raw 16-bit stereo frames at 44100 Hz into the file named by
// SOUND_CAPTURE (tests/CMakeLists.txt); the file starts empty whenever the
// output is opened, and fills faster than real time.
#include <allegro.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <iterator>
#include <thread>
#include <vector>

namespace tumblast::test {

inline const char* capturePath() { return std::getenv("SOUND_CAPTURE"); }

#define REQUIRE_SOUND_CAPTURE()                                                              \
    if (!tumblast::test::capturePath()) GTEST_SKIP() << "runs as the sound_tests entry of ctest, " \
                                                        "with the output captured into a file"

// Interleaved left, right.
struct Capture {
    std::vector<int16_t> samples;
    size_t frames() const { return samples.size() / 2; }
    int16_t at(size_t frame, int channel) const { return samples[frame * 2 + channel]; }

    // Root mean square over [begin, end) of one channel (0 left, 1 right) or both (-1), 0 to 1.
    double rms(size_t begin, size_t end, int channel = -1) const {
        end = std::min(end, frames());
        double sum = 0;
        size_t n = 0;
        for (size_t f = begin; f < end; f++)
            for (int c = 0; c < 2; c++)
                if (channel < 0 || channel == c) {
                    double v = at(f, c) / 32768.0;
                    sum += v * v;
                    n++;
                }
        return n ? std::sqrt(sum / n) : 0;
    }
    double rms() const { return rms(0, frames()); }

    // The largest magnitude, 0 to 1, and the samples at full scale (clipped).
    double peak() const {
        int most = 0;
        for (int16_t v : samples) most = std::max(most, std::abs(static_cast<int>(v)));
        return most / 32768.0;
    }
    size_t clipped() const {
        return static_cast<size_t>(std::count_if(samples.begin(), samples.end(),
                                                 [](int16_t v) { return v >= 32767 || v <= -32767; }));
    }

    // Frames from the first to the last one louder than `threshold` (0 to 32767).
    size_t soundingSpan(int threshold = 500) const {
        size_t first = frames(), last = 0;
        for (size_t f = 0; f < frames(); f++)
            if (std::abs(at(f, 0)) > threshold || std::abs(at(f, 1)) > threshold) {
                first = std::min(first, f);
                last = f;
            }
        return first < frames() ? last - first + 1 : 0;
    }
};

// Allegro's ALSA output writes unsigned samples: silence is 0x8000.
inline Capture readCapture() {
    std::ifstream in(capturePath(), std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<uint16_t> raw(bytes.size() / 4 * 2);
    std::copy(bytes.begin(), bytes.begin() + raw.size() * 2, reinterpret_cast<char*>(raw.data()));
    Capture capture;
    for (uint16_t v : raw) capture.samples.push_back(static_cast<int16_t>(v ^ 0x8000));
    return capture;
}

inline size_t capturedFrames() {
    struct stat s;
    return stat(capturePath(), &s) == 0 ? static_cast<size_t>(s.st_size) / 4 : 0;
}

// Waits until the capture holds at least `frames` frames; gives up after 30 s.
inline Capture waitForCapture(size_t frames) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (capturedFrames() < frames && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return readCapture();
}

const size_t FRAMES_PER_SECOND = 44100;

// While it lives, ALSA's default device is one that cannot open and Allegro is
// told to use ALSA: the sound output cannot start at all.
class BrokenSoundOutput {
public:
    BrokenSoundOutput() {
        previous = std::getenv("ALSA_CONFIG_PATH") ? std::getenv("ALSA_CONFIG_PATH") : "";
        path = std::string(capturePath()) + ".broken.conf";
        std::ofstream(path) << "</usr/share/alsa/alsa.conf>\npcm.!default { type hw card 99 }\n";
        setenv("ALSA_CONFIG_PATH", path.c_str(), 1);
        set_config_data(ALSA_ONLY, sizeof ALSA_ONLY - 1);
    }
    // Without Allegro's choice of driver: it then finds no device but its silent one.
    void letAllegroChoose() { set_config_data("", 0); }
    ~BrokenSoundOutput() {
        setenv("ALSA_CONFIG_PATH", previous.c_str(), 1);
        set_config_data("", 0);
        std::remove(path.c_str());
    }

private:
    static constexpr char ALSA_ONLY[] = "[sound]\ndigi_card = ALSA\n";
    std::string previous, path;
};

}  // namespace tumblast::test
