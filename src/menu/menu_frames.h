#pragma once
#include "framework/redraw_gate.h"

namespace tumblast {

class Menu;

// The frames of a screen that shows one menu tree on its clear colour. A frame
// that would show the picture already on the screen is neither drawn nor
// flipped; the gate decides, from the tree's look.
class MenuFrames {
public:
    // A null tree: the screen shows its clear colour alone.
    MenuFrames(Menu* tree, unsigned int clearMask);

    // After a frame's logic steps: clears, draws the tree and flips, when the
    // gate asks for it. Returns whether it did.
    bool present();

    RedrawGate gate;

private:
    Menu* tree;
    unsigned int clearMask;
};

}  // namespace tumblast
