/*
 * Runs menu pages as a chain. Each page may have an active child, and only the deepest page draws
 * and takes input while the pages above it wait. A page opening another hides itself first; once
 * hidden, it makes the pending page its child and starts that page appearing. Closing hides the
 * child, and the parent then sees it hidden and appears again. Each entry has its own appear and
 * disappear transition, timed on its page's timer, while a shared timer walks the highlight
 * automatically.
 */
#include "menu/menu.h"

#include "framework/any_switch.h"
#include "framework/gl.h"
#include "framework/keyboard.h"
#include "framework/look.h"
#include "framework/screen_size.h"
#include "framework/settings.h"
#include "framework/sound_mixer.h"
#include "menu/menu_option.h"

namespace tumblast {

// Shared by every page: a manual Up or Down turns cycling off, and C turns it back on.
bool menuAutoCycle = true;
// Counts only while a page is shown, and every page transition resets it.
double menuCycleTimer = 0;

namespace {

void playMenuSound(int sample) {
    if (soundMixer) soundMixer->playSample(sample, 128, 0.5f, 1.0f);
}

// The transform of a transition kind at progress e, on top of the entry's centre.
void applyTransition(int kind, float e) {
    // e runs from 0 to 1. A slide starts a whole screen away, and a zoom scales by e squared, so e
    // = 0.5 draws at a quarter of full size.
    switch (kind) {
    case TRANSITION_SLIDE_LEFT:
        glTranslatef(-SCREEN_WIDTH * (1 - e), 0, 0);
        break;
    case TRANSITION_SLIDE_RIGHT:
        glTranslatef(SCREEN_WIDTH * (1 - e), 0, 0);
        break;
    case TRANSITION_SLIDE_TOP:
        glTranslatef(0, -SCREEN_HEIGHT * (1 - e), 0);
        break;
    case TRANSITION_SLIDE_BOTTOM:
        glTranslatef(0, SCREEN_HEIGHT * (1 - e), 0);
        break;
    case TRANSITION_ZOOM:
        glScalef(e * e, e * e, 1);
        break;
    case TRANSITION_SPIN_ZOOM:
        glScalef(e * e, e * e, 1);
        glTranslatef(-300 * (1 - e * e), -200 * (1 - e), 0);
        glRotatef(360 * e, 0, 0, 1);
        break;
    default:
        break;
    }
}

}  // namespace

Menu::Menu(double x_, double y_) : x(x_), y(y_) {}

Menu::~Menu() {
    for (MenuOption* option : options) delete option;
}

Menu* Menu::deepest() {
    Menu* page = this;
    while (page->activeChild) page = page->activeChild;
    return page;
}

void Menu::startDisappearing() {
    state = MENU_DISAPPEARING;
    // Disappearing counts the timer down from the page's longest exit to 0.
    timer = disappearLength;
    menuCycleTimer = 0;
}

void Menu::transitionTo(int target) {
    // Acts on the deepest open page, not on this one.
    Menu* page = deepest();
    if (target == MENU_SHOWN) {
        page->state = MENU_APPEARING;
        page->timer = 0;
    } else if (target == MENU_HIDDEN) {
        page->state = MENU_DISAPPEARING;
        page->timer = page->disappearLength;
    }
    menuCycleTimer = 0;
}

void Menu::openSubmenu(Menu* sub) {
    // A null page only clears the pending one, and nothing hides.
    pending = sub;
    if (!sub) return;
    if (activeChild)
        activeChild->transitionTo(MENU_HIDDEN);
    else
        startDisappearing();
}

void Menu::closeSubmenu() {
    // Nothing is open below this page, so there is nothing to leave.
    if (!activeChild) return;
    // Cleared so that the parent, on seeing the child hidden, shows itself again instead of
    // switching to another page.
    pending = nullptr;
    if (activeChild->activeChild)
        activeChild->activeChild->transitionTo(MENU_HIDDEN);
    else
        activeChild->startDisappearing();
}

void Menu::setActiveChild(Menu* m) { activeChild = pending = m; }

int Menu::takeResult() {
    Menu* page = deepest();
    int code = page->result;
    // Reset to -1, so each result is taken only once.
    page->result = -1;
    return code;
}

void Menu::setResult(int code) { result = code; }

int Menu::getState() { return deepest()->state; }

void Menu::setState(int s) {
    deepest()->state = s;
    menuCycleTimer = 0;
}

void Menu::selectIndex(int i) {
    if (i < 0 || i >= static_cast<int>(options.size()) || !options[i]->isSelectable()) return;
    if (highlighted != -1) options[highlighted]->unhighlight(2);
    highlighted = i;
    options[i]->highlight(2);
}

void Menu::selectNext() { moveHighlight(1); }

void Menu::selectPrevious() { moveHighlight(-1); }

void Menu::moveHighlight(int step) {
    if (highlighted == -1) return;
    // The entries hear 0 for a walk downwards, 1 for one upwards.
    int arriving = step > 0 ? 0 : 1;
    // The entry being left hears the opposite direction.
    options[highlighted]->unhighlight(1 - arriving);
    int count = static_cast<int>(options.size());
    int i = highlighted;
    // The old entry is selectable, so the walk ends at the latest back on it.
    for (int steps = 0; steps < count; steps++) {
        // Adding count keeps the index from going negative: with 4 entries, 0 stepping back gives
        // (0 + 4 - 1) % 4 = 3, and 3 stepping on gives 0.
        i = (i + count + step) % count;
        if (options[i]->isSelectable()) break;
    }
    highlighted = i;
    options[i]->highlight(arriving);
    playMenuSound(SND_MENU_MOVE);
}

void Menu::update(double dt) {
    if (activeChild) {
        activeChild->update(dt);
        if (pending) return;
        // The child has hidden with nothing to follow it, so this page drops it and appears again.
        if (activeChild->getState() == MENU_HIDDEN) {
            activeChild = nullptr;
            state = MENU_APPEARING;
            timer = 0;
            menuCycleTimer = 0;
        }
        return;
    }

    if (menuAutoCycle && state == MENU_SHOWN) menuCycleTimer += dt;
    // With the cycle speed setting at 2, the highlight moves every 100 units of dt.
    if (menuCycleTimer >= 150 - 25 * settings[SETTING_CYCLE_SPEED]) {
        selectNext();
        menuCycleTimer = 0;
    }

    if (state == MENU_SHOWN) handleInput();
    animate(dt);
}

void Menu::animate(double dt) {
    if (state == MENU_APPEARING) {
        // The timer counts up to the page's longest entrance, and then the page is shown.
        double t = timer + dt;
        if (t > appearLength) {
            timer = appearLength;
            state = MENU_SHOWN;
        } else {
            timer = t;
        }
    } else if (state == MENU_DISAPPEARING) {
        double t = timer - dt;
        if (t >= 0) {
            timer = t;
            return;
        }
        timer = 0;
        state = MENU_HIDDEN;
        // The pending page becomes the child and its deepest page starts appearing, while this
        // page stays hidden below it.
        if (pending) {
            activeChild = pending;
            Menu* page = pending->deepest();
            page->state = MENU_APPEARING;
            page->timer = 0;
            menuCycleTimer = 0;
        }
    }
}

void Menu::handleInput() {
    // A switch press picks as Enter unless a key in the queue says otherwise; the last such key
    // wins.
    int key = KEY_ENTER;
    bool pressed = false;
    for (int code : keyQueue) {
        switch (code) {
        case KEY_ESC:
            break;
        case KEY_C:
            menuAutoCycle = true;
            menuCycleTimer = 0;
            break;
        case KEY_UP:
            selectPrevious();
            menuAutoCycle = false;
            break;
        case KEY_DOWN:
            selectNext();
            menuAutoCycle = false;
            break;
        default:
            pressed = true;
            key = code;
            break;
        }
    }
    // Only as it goes down, as a key: a button held does not pick again on the
    // pages it leads to. The joystick as last polled: its switch and the capture
    // screen poll it.
    if (anySwitchPressed()) pressed = true;

    if (!pressed || highlighted == -1) return;
    MenuOption* option = options[highlighted];
    // Left and Right reach only entries that handle them.
    if ((key == KEY_LEFT || key == KEY_RIGHT) && !option->handlesLeftRight()) return;
    option->activate(key);
    playMenuSound(SND_MENU_SELECT);
}

void Menu::draw() {
    if (activeChild) {
        activeChild->draw();
        return;
    }
    if (state == MENU_HIDDEN) return;

    glPushMatrix();
    // Centres the page's entries vertically on y.
    glTranslatef(static_cast<float>(x), static_cast<float>(y - 0.5 * height), 0);
    for (size_t i = 0; i < options.size(); i++) {
        const MenuTransition& a = appear[i];
        const MenuTransition& d = disappear[i];
        MenuOption* option = options[i];
        const MenuTransition& running = state == MENU_APPEARING ? a : d;
        double p;
        // Appearing, a start of 8, a length of 30 and a timer of 23 give 0.5. Disappearing, the
        // timer falls from disappearLength: with that at 60, a start of 8 and a length of 30, a
        // timer of 30 gives 8/30 and a timer of 22 gives 0, so entries with later starts vanish
        // later.
        if (running.length <= 0)
            p = 1;  // a transition without length has the entry at rest
        else if (state == MENU_APPEARING)
            p = (timer - a.start) / a.length;
        else
            p = (d.start + timer - disappearLength + d.length) / d.length;

        if (p <= 0) {
            // A hidden entry still takes up its space, so the entries after it keep their places.
            glTranslatef(0, static_cast<float>(option->spaceBefore + option->spaceAfter), 0);
            continue;
        }
        glTranslatef(0, static_cast<float>(option->spaceBefore), 0);
        glPushMatrix();
        float e = p > 1 ? 1.0f : static_cast<float>(p);
        int kind = TRANSITION_NONE;
        if (state == MENU_APPEARING) kind = a.kind;
        if (state == MENU_DISAPPEARING) kind = d.kind;
        applyTransition(kind, e);
        option->draw(0, 0);
        glPopMatrix();
        glTranslatef(0, static_cast<float>(option->spaceAfter), 0);
    }
    glPopMatrix();
}

void Menu::addLook(Look& look) {
    Menu* page = deepest();
    look.add(page->state);
    // A hidden page draws nothing, whichever page it is.
    if (page->state == MENU_HIDDEN) return;
    look.add(page).add(page->x).add(page->y).add(page->height).add(page->timer).add(page->disappearLength);
    for (size_t i = 0; i < page->options.size(); i++) {
        for (const MenuTransition* t : {&page->appear[i], &page->disappear[i]})
            look.add(t->start).add(t->length).add(t->kind);
        page->options[i]->addLook(look);
    }
}

void Menu::addOption(MenuOption* option, MenuTransition appearing, MenuTransition disappearing) {
    options.push_back(option);
    appear.push_back(appearing);
    disappear.push_back(disappearing);
    option->setMenu(this);
    // The page's lengths are the latest end of any entry's transition.
    if (appearing.start + appearing.length > appearLength) appearLength = appearing.start + appearing.length;
    if (disappearing.start + disappearing.length > disappearLength)
        disappearLength = disappearing.start + disappearing.length;
    height += option->spaceAfter + option->spaceBefore;
    // The first selectable entry added becomes the highlight.
    if (highlighted == -1 && option->isSelectable()) {
        highlighted = static_cast<int>(options.size()) - 1;
        option->highlight(2);
    }
}

void Menu::addOptionStaggered(MenuOption* option) {
    double n = static_cast<double>(options.size());
    // Entries alternate sides, the first coming from the right; each starts 4 units after the
    // previous one, so the third starts at 8.
    int slide = options.size() % 2 == 1 ? TRANSITION_SLIDE_LEFT : TRANSITION_SLIDE_RIGHT;
    addOption(option, {4 * n, 30, slide}, {4 * n, 30, TRANSITION_ZOOM});
}

void Menu::clear() {
    // Drops the entries and their transitions without deleting them, and clears the highlight.
    options.clear();
    appear.clear();
    disappear.clear();
    highlighted = -1;
}

}  // namespace tumblast
