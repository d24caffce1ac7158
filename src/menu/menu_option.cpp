/*
 * Holds one menu line's text, spacing, colours and highlight flag, and draws it centred, with the
 * bar first when highlighted and then the shadowed text. activate only forwards the key to the
 * optional callback. addLook feeds every field draw reads into the look, so an unchanged entry
 * gives an unchanged look.
 */
#include "menu/menu_option.h"

#include "framework/font.h"
#include "framework/gl.h"
#include "framework/look.h"

namespace tumblast {

// A null text becomes empty, so text.c_str() stays valid for drawing.
MenuOption::MenuOption(const char* text, double spaceBefore, double spaceAfter, MenuOptionCallback callback)
    : text(text ? text : ""),
      spaceBefore(spaceBefore),
      spaceAfter(spaceAfter),
      font(FontManager::instance()->getFont("wet")),
      callback(callback) {}

MenuOption::~MenuOption() = default;

bool MenuOption::isSelectable() { return true; }

void MenuOption::setMenu(Menu* m) { menu = m; }

Menu* MenuOption::getMenu() { return menu; }

void MenuOption::highlight(int) { highlighted = true; }

void MenuOption::unhighlight(int) { highlighted = false; }

bool MenuOption::handlesLeftRight() { return false; }

// Without a callback nothing happens; subclasses run their own action first.
void MenuOption::activate(int key) {
    if (callback) callback(this, key);
}

void MenuOption::drawHighlightBar(double x, double y) {
    glDisable(GL_TEXTURE_2D);
    glColor3f(0.3f, 0.5f, 1.0f);
    glBegin(GL_QUADS);
    // The corners sit at x ± 240 and y ± 15, so a bar drawn at (0, 0) runs from -240 to 240
    // across.
    glVertex2f(static_cast<float>(x - 240), static_cast<float>(y - 15));
    glVertex2f(static_cast<float>(x + 240), static_cast<float>(y - 15));
    glVertex2f(static_cast<float>(x + 240), static_cast<float>(y + 15));
    glVertex2f(static_cast<float>(x - 240), static_cast<float>(y + 15));
    glEnd();
}

void MenuOption::drawShadowedText(int x, int y, double alignX, const char* line) const {
    // The vertical alignment is fixed at 0.5; alignX sets which horizontal point of the text sits
    // on x, as MultiOption's 0 and 1 show.
    const TextStyle style = TextStyle().scaled(scale).colored(textColor).aligned(alignX, 0.5).shadowed(2, shadowColor);
    font->drawText(x, y, style, line);
}

void MenuOption::addLook(Look& look) {
    look.add(text).add(spaceBefore).add(spaceAfter).add(textColor).add(shadowColor);
    look.add(scale).add(highlighted).add(font);
}

void MenuOption::draw(double x, double y) {
    if (highlighted) drawHighlightBar(x, y);
    // Without its font (the registry has already said so) the entry shows only its bar.
    if (!font) return;
    // Text sits on whole pixels so it stays sharp; the bar does not need to.
    int ix = static_cast<int>(x), iy = static_cast<int>(y);
    drawShadowedText(ix, iy, 0.5, text.c_str());
}

}  // namespace tumblast
