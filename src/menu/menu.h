#pragma once
#include <vector>

#include "menu/menu_transition.h"

namespace tumblast {

class Look;
class MenuOption;

enum MenuState { MENU_HIDDEN = 0, MENU_APPEARING = 1, MENU_DISAPPEARING = 2, MENU_SHOWN = 3 };

// Whether the highlight walks by itself, and the time counted towards its next
// step: one for every page.
extern bool menuAutoCycle;
extern double menuCycleTimer;

// One page of the one-switch menus: a column of entries centred on (x, y),
// linked to the pages it opens. A screen drives the root of a tree; the tree
// operations act on the deepest open page.
class Menu {
public:
    Menu(double x, double y);
    Menu(const Menu&) = delete;
    Menu& operator=(const Menu&) = delete;

    void update(double dt);  // dt in centiseconds
    void draw();
    virtual ~Menu();

    // The page takes ownership of the entry.
    virtual void addOption(MenuOption* option, MenuTransition appear, MenuTransition disappear);
    virtual void addOptionStaggered(MenuOption* option);
    // Empties the page without deleting the entries, which go back to the caller.
    virtual void clear();
    virtual void handleInput();

    // 3 shows, 0 hides; acts on the deepest page.
    void transitionTo(int target);
    void openSubmenu(Menu* sub);
    // Called on the parent of the page to leave.
    void closeSubmenu();
    void setActiveChild(Menu* m);
    int takeResult();
    void setResult(int code);
    int getState();
    void setState(int s);
    void selectIndex(int i);
    void selectNext();
    void selectPrevious();

    // Adds to `look` everything draw reads: the open page's state, animation and entries.
    void addLook(Look& look);

    // Follows the active children down to the open page.
    Menu* deepest();

    double x;
    double y;
    Menu* parent = nullptr;
    Menu* pending = nullptr;
    Menu* activeChild = nullptr;
    int highlighted = -1;
    std::vector<MenuOption*> options;
    std::vector<MenuTransition> appear;
    std::vector<MenuTransition> disappear;
    double timer = 0;
    double appearLength = 0.1;
    double disappearLength = 0.1;
    int state = MENU_HIDDEN;
    int result = -1;
    double height = 0;

private:
    void startDisappearing();
    // Walks the highlight one selectable entry down (+1) or up (-1), wrapping at the ends.
    void moveHighlight(int step);
    void animate(double dt);
};

}  // namespace tumblast
