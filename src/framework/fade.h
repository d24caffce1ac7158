#pragma once

namespace tumblast {

struct ClearColor {
    float r, g, b, a;
};

// The colour the next fade starts from.
extern ClearColor currentClearColor;

// Blocks while the empty screen fades to (r, g, b) over duration centiseconds.
void fadeClearColor(float r, float g, float b, float a, double duration);

}  // namespace tumblast
