#include "platform/sound_device_check.h"

#include <allegro.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/child_probe.h"

namespace tumblast::sound {

namespace {

// A device that never answers (a sound server that hangs, output into a pipe
// nobody reads) holds Allegro's ALSA driver in its open for ever. The device is
// opened first in a fresh copy of the program, as the driver opens it, and
// given up on when that takes longer than this.
const int DEVICE_PROBE_MS = 3000;
// Hands the copy "<mix rate> <device name>".
const char DEVICE_PROBE_VARIABLE[] = "TUMBLAST_SOUND_DEVICE_PROBE";

using PcmOpen = int (*)(void** pcm, const char* name, int stream, int mode);
using PcmClose = int (*)(void* pcm);
using PcmSetParams = int (*)(void* pcm, int format, int access, unsigned channels, unsigned rate, int resample,
                             unsigned latencyUs);

// In the copy: opens the device and sets it up as the driver would. Whether
// that works says nothing here, only that it came back.
void openDeviceAsTheDriverDoes(const char* request) {
    char* device = nullptr;
    long mixRate = std::strtol(request, &device, 10);
    if (*device == ' ') device++;
    void* alsa = dlopen("libasound.so.2", RTLD_NOW);
    if (!alsa) return;
    auto pcmOpen = reinterpret_cast<PcmOpen>(dlsym(alsa, "snd_pcm_open"));
    auto pcmClose = reinterpret_cast<PcmClose>(dlsym(alsa, "snd_pcm_close"));
    auto setParams = reinterpret_cast<PcmSetParams>(dlsym(alsa, "snd_pcm_set_params"));
    if (!pcmOpen || !pcmClose || !setParams) return;
    const int PLAYBACK = 0, NONBLOCK = 1, S16_LE = 2, RW_INTERLEAVED = 3;
    void* pcm = nullptr;
    if (pcmOpen(&pcm, device, PLAYBACK, NONBLOCK) < 0) return;
    setParams(pcm, S16_LE, RW_INTERLEAVED, 2, static_cast<unsigned>(mixRate), 1, 100000);
    pcmClose(pcm);
}

}  // namespace

void answerDeviceProbe() {
    const char* request = probeRequest(DEVICE_PROBE_VARIABLE);
    if (!request) return;
    openDeviceAsTheDriverDoes(request);
    _exit(0);
}

bool alsaDeviceAnswers(int mixRate) {
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_NOLOAD);
    if (!alsa) return true;
    dlclose(alsa);
    std::string request = std::to_string(mixRate) + " " + get_config_string("sound", "alsa_device", "default");
    return probeInFreshCopy(DEVICE_PROBE_VARIABLE, request, DEVICE_PROBE_MS) != ProbeResult::TIMED_OUT;
}

}  // namespace tumblast::sound
