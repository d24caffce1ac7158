/*
 * Puts the clear colour and the tree's look into one look, and clears, draws and flips only when
 * the gate finds it changed.
 */
#include "menu/menu_frames.h"

#include "framework/gl.h"
#include "framework/look.h"
#include "menu/menu.h"

namespace tumblast {

MenuFrames::MenuFrames(Menu* tree_, unsigned int clearMask_) : tree(tree_), clearMask(clearMask_) {}

bool MenuFrames::present() {
    float clearColor[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColor);
    Look look;
    // A change of clear colour alone still forces a redraw.
    look.add(clearColor);
    if (tree) tree->addLook(look);
    if (!gate.shouldDraw(look.value)) return false;
    glClear(clearMask);
    if (tree) {
        glLoadIdentity();
        tree->draw();
    }
    allegro_gl_flip();
    return true;
}

}  // namespace tumblast
