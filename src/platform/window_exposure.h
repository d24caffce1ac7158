#pragma once

namespace tumblast {

// Whether part of the game's window has been uncovered, and so lost its
// picture, since the last call; the first call after the window appears says
// yes. Without a window, never.
bool takeWindowExposure();

}  // namespace tumblast
