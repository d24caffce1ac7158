/*
 * Turns one 15-bit source, the C library generator or a test's function, into floats and ints over
 * a caller's range.
 */
#include "framework/random.h"

#include <cstdlib>
#include <ctime>

namespace tumblast {

namespace {
RandomSource randomSource = nullptr;

// 0 to 32767, whatever the runtime's RAND_MAX.
int nextRandom() {
    if (randomSource) return randomSource();
    return (std::rand() >> 8) & 0x7fff;
}
}  // namespace

void seedRandom() { std::srand(static_cast<unsigned>(std::time(nullptr))); }

float randomFloat(float a, float b) { return a + nextRandom() / 32767.0f * (b - a); }

int randomInt(int a, int b) {
    if (b < a) return a;
    // With a=1, b=6 and a source value of 32767: 32767 % 6 is 1, giving 2.
    return a + nextRandom() % (b - a + 1);
}

void setRandomSource(RandomSource source) { randomSource = source; }

}  // namespace tumblast
