#pragma once

namespace tumblast {

// The pictures the battlefield's entities share: shields, shells and their
// markers, the ground's textures, blasts, smoke puffs and targets. Loading
// again first lets go of what was loaded; a picture that cannot be read is
// left null after its message.
void loadFieldPictures();
void releaseFieldPictures();

}  // namespace tumblast
