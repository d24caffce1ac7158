#pragma once

namespace tumblast {

// Libraries, the 800 x 600 OpenGL window, projection and caption.
void initGame();
void initAllegro();
void setupProjection();
// Writes the settings back.
void shutdownGame();

}  // namespace tumblast
