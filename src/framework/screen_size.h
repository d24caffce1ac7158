#pragma once

namespace tumblast {

// The window, the field and every page, in pixels.
constexpr int SCREEN_WIDTH = 800;
constexpr int SCREEN_HEIGHT = 600;

}  // namespace tumblast
