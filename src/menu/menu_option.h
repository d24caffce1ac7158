#pragma once
#include <string>

namespace tumblast {

class Font;
class Look;
class Menu;
class MenuOption;

// Runs after the entry's own action with the key that activated it; the result is unused.
typedef int (*MenuOptionCallback)(MenuOption* entry, int key);

// One line of a menu page, and the base of every kind of entry.
class MenuOption {
public:
    MenuOption(const char* text, double spaceBefore, double spaceAfter, MenuOptionCallback callback);
    MenuOption(const MenuOption&) = delete;
    MenuOption& operator=(const MenuOption&) = delete;

    virtual ~MenuOption();
    virtual bool isSelectable();
    virtual void setMenu(Menu* m);
    virtual Menu* getMenu();
    // Directions: 0 arriving downwards, 1 upwards, 2 set directly.
    virtual void highlight(int direction);
    virtual void unhighlight(int direction);
    virtual bool handlesLeftRight();
    virtual void activate(int key);
    // Centred on (x, y); the page passes (0, 0) at the entry's transformed place.
    virtual void draw(double x, double y);
    // Adds to `look` everything draw reads, so an unchanged entry gives the same look.
    virtual void addLook(Look& look);

    std::string text;
    double spaceBefore;
    double spaceAfter;
    float textColor[4] = {1, 1, 1, 1};
    float shadowColor[4] = {0, 0, 0, 1};
    double scale = 0.4;
    Menu* menu = nullptr;
    bool highlighted = false;
    const Font* font;
    MenuOptionCallback callback;

protected:
    // The 480 x 30 bar behind a highlighted entry.
    static void drawHighlightBar(double x, double y);
    // `line` at (x, y) over its shadow 2 pixels right and down, in the entry's colours and scale; the font must be set.
    void drawShadowedText(int x, int y, double alignX, const char* line) const;
};

}  // namespace tumblast
