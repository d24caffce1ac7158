#pragma once

namespace tumblast {

void seedRandom();
// Uniform in [a, b], both bounds included.
float randomFloat(float a, float b);
// Uniform in [a, b]; a when b < a.
int randomInt(int a, int b);

// Tests script the generator: the source returns values from 0 to 32767.
// nullptr restores the seeded generator.
using RandomSource = int (*)();
void setRandomSource(RandomSource source);

}  // namespace tumblast
