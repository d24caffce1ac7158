/*
 * Counts target mode's remaining time in real centiseconds. update eases the number from the
 * corner to the top centre for the last seconds, and draw shows whole seconds, dinging and pulsing
 * at each drop.
 */
#include "match/time_counter.h"

#include <cmath>

#include "battlefield/entity_type.h"
#include "framework/font.h"
#include "framework/sound_mixer.h"

namespace tumblast {

TimeCounter::TimeCounter(double total_, double timeFactor_)
    : Entity(TIME_COUNTER_KEYS), total(total_), timeFactor(timeFactor_) {
    x = 24;
    y = 20;
}

double TimeCounter::getSlideFactor() { return -0.4; }

void TimeCounter::update(double dt) {
    // Dividing by the pace gives real time: at pace 2, a step of 2 is 1 real centisecond.
    elapsed += dt / timeFactor;
    // Not raised back to 1: it may rest a little below.
    if (pulse > 1) pulse -= 0.04 * dt;
    double remaining = total - elapsed;
    if (remaining < 550) {
        // Emphasis grows over the 50 centiseconds after 5.5 seconds are left: at 525 left it is
        // 0.5, and from 500 on it is 1.
        emphasis = (550 - remaining) / 50;
        if (emphasis > 1) emphasis = 1;
    } else if (emphasis > 0) {
        emphasis -= 0.02 * dt;
        if (emphasis < 0) emphasis = 0;
    }
    x = 24 + 376 * emphasis;
    y = 20 + 80 * emphasis;
    scale = 0.6 + 0.7 * emphasis;
}

void TimeCounter::draw() {
    // Rounded up, so 250 centiseconds left shows 3.
    double seconds = std::ceil((total - elapsed) / 100);
    if (seconds > 600) return;
    int shown = seconds < 0 ? 0 : static_cast<int>(seconds);
    if (shown < lastShown) {
        if (shown >= 1 && shown <= 5 && soundMixer) soundMixer->playSample(SND_TIME_DING, 128, 0.5f, 1.0f);
        pulse = 1.3;
    }
    if (const Font* wet = FontManager::instance()->getFont("wet")) {
        const float shadow[4] = {0, 0, 0.4f, 0.4f};
        const TextStyle number =
            TextStyle().scaled(pulse * scale).colored(1, 1, 1, 0.4f).aligned(0.5, 0.5).shadowed(2, shadow);
        wet->printf(static_cast<int>(x), static_cast<int>(y), number, "%d", shown);
    }
    lastShown = shown;
}

}  // namespace tumblast
