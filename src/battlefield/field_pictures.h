#pragma once

namespace tumblast {

// The pictures the battlefield's entities share: shields, shells and their
// markers, blasts, smoke puffs, targets, tanks and the ground's textures.
// Each is loaded with its anchor and blend mode and read-only from then on.
// Loading again first lets go of what was loaded; a picture that cannot be
// read is left null after its message.
void loadFieldPictures();
void releaseFieldPictures();

}  // namespace tumblast
