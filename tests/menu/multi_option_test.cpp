// Multiple-choice entries and their choice pages.
#include "menu/multi_option.h"

#include <allegro.h>

#include "menu/choice_option.h"
#include "menu/static_text.h"
#include "menu_test_support.h"

using namespace tumblast;
using namespace tumblast::test;

namespace {

using MultiChoice = MenuTest;

// The third case shows that empty pieces between, before or after commas are dropped, while the
// blank that follows a comma stays part of the next name.
TEST_F(MultiChoice, NamesAreSplitAtCommasKeepingTheirBlanks) {
    struct Case {
        const char* list;
        std::vector<std::string> names;
    };
    for (const Case& c : {Case{"No shields, Brief, Normal, Long", {"No shields", " Brief", " Normal", " Long"}},
                          Case{"Off,On", {"Off", "On"}},
                          Case{",,Low,,High,", {"Low", "High"}},
                          Case{"One", {"One"}}}) {
        int value = 0;
        MultiOption entry("Shield lasting time", &value, c.list, 15, 15, nullptr, nullptr);
        EXPECT_EQ(entry.names, c.names) << c.list;
        // The choice page holds one option more than there are names, because the title sits at
        // index 0; choice i is therefore at index i + 1.
        ASSERT_EQ(entry.submenu->options.size(), c.names.size() + 1) << c.list;
        for (size_t i = 0; i < c.names.size(); i++) {
            ChoiceOption* choice = dynamic_cast<ChoiceOption*>(entry.submenu->options[i + 1]);
            ASSERT_NE(choice, nullptr);
            EXPECT_EQ(choice->text, c.names[i]);
            // Each choice carries its zero-based position among the names and points at the same
            // int the entry edits, so choosing one can store its index there.
            EXPECT_EQ(choice->index, static_cast<int>(i));
            EXPECT_EQ(choice->target, &value);
        }
    }
}

TEST_F(MultiChoice, TheChoicePageHasATitleAndOneStaggeredChoicePerName) {
    int value = 0;
    MultiOption entry("Gravity", &value, "Weaker,Weak,Standard", 15, 25, recordActivation, nullptr);
    // The entry's own label gets a trailing colon, while the page title below keeps the plain
    // name.
    EXPECT_EQ(entry.text, "Gravity:");
    EXPECT_EQ(entry.spaceBefore, 15);
    EXPECT_EQ(entry.spaceAfter, 25);
    EXPECT_TRUE(entry.handlesLeftRight());
    Menu* page = entry.submenu;
    EXPECT_EQ(page->x, 400);
    EXPECT_EQ(page->y, 300);
    EXPECT_EQ(page->state, MENU_HIDDEN);

    StaticText* title = dynamic_cast<StaticText*>(page->options[0]);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text, "Gravity");
    EXPECT_EQ(title->scale, 0.6);
    EXPECT_EQ(std::vector<float>(title->textColor, title->textColor + 4), (std::vector<float>{1, 1, 0, 1}));
    EXPECT_EQ(std::vector<float>(title->shadowColor, title->shadowColor + 4), (std::vector<float>{0, 0, 0, 1}));
    EXPECT_EQ(title->spaceBefore, 0);
    EXPECT_EQ(title->spaceAfter, 35);
    // The title appears with kind 4, while choices alternate kinds 2 and 3 by their position's
    // parity; everything on the page disappears with kind 6.
    EXPECT_EQ(page->appear[0].kind, 4);
    EXPECT_EQ(page->disappear[0].kind, 6);

    for (int i = 0; i < 3; i++) {
        MenuOption* choice = page->options[i + 1];
        EXPECT_EQ(choice->spaceBefore, 15);
        EXPECT_EQ(choice->spaceAfter, 15);
        EXPECT_EQ(choice->scale, 0.4);
        // Choice starts step by 4: 4, 8 and 12 for three names.
        EXPECT_EQ(page->appear[i + 1].start, 4 * (i + 1));
        EXPECT_EQ(page->appear[i + 1].kind, i % 2 == 0 ? 2 : 3);
        EXPECT_EQ(page->disappear[i + 1].kind, 6);
    }
    // Each extra name lengthens both transitions by 4: two names give 38, three give 42.
    EXPECT_EQ(page->appearLength, 42);
    EXPECT_EQ(page->disappearLength, 42);

    MultiOption two("Clouds", &value, "Off,On", 15, 15, nullptr, nullptr);
    EXPECT_EQ(two.submenu->appearLength, 38);
    EXPECT_EQ(two.submenu->disappearLength, 38);
}

// Each key wraps at its own end only: a value outside the list steps back
// towards it on the other key.
TEST_F(MultiChoice, LeftAndRightStepTheValueWithWrapAround) {
    int value = 0;
    Menu page(400, 300);
    MultiOption* entry = new MultiOption("Friction", &value, "No friction,Weak,Standard,Strong", 15, 15,
                                         recordActivation, nullptr);
    // The entry sits on a shown page so that the pressed keys reach it through page.update.
    page.addOptionStaggered(entry);
    page.transitionTo(MENU_SHOWN);
    showPage(&page);
    struct Case {
        int from, key, to;
    };
    // Traced cases: 0 left goes to 3 and 3 right goes to 0, the two wraps; 10 left only steps down
    // to 9, while 10 right wraps to 0; -5 right only steps up to -4, while -5 left wraps to the
    // last index, 3.
    for (Case c : {Case{0, KEY_LEFT, 3}, Case{3, KEY_RIGHT, 0}, Case{2, KEY_LEFT, 1}, Case{1, KEY_RIGHT, 2},
                   Case{10, KEY_LEFT, 9}, Case{10, KEY_RIGHT, 0}, Case{-5, KEY_RIGHT, -4}, Case{-5, KEY_LEFT, 3}}) {
        value = c.from;
        activations.clear();
        press({c.key});
        page.update(1);
        EXPECT_EQ(value, c.to) << c.from << " " << c.key;
        // Left and right run the entry's callback exactly once with the key pressed, and open no
        // page.
        ASSERT_EQ(activations.size(), 1u);
        EXPECT_EQ(activations[0].key, c.key);
        EXPECT_EQ(page.state, MENU_SHOWN) << "the page stays shown";
    }
}

// What the callbacks saw of the tree when they ran.
Menu* watchedPage = nullptr;
int* watchedValue = nullptr;
struct Seen {
    int key, value, pageState, pageHighlight;
};
std::vector<Seen> seen;
// Snapshots the key, the watched value, and the watched page's state and highlighted index at call
// time; watchedPage and watchedValue must be set before any callback runs, since both are
// dereferenced.
int recordTree(MenuOption*, int key) {
    seen.push_back({key, *watchedValue, watchedPage->state, watchedPage->highlighted});
    return 0;
}

class MultiChoiceTree : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        menuAutoCycle = false;
        seen.clear();
        root = new Menu(400, 300);
        // Order on the root: title at 0, "Above" at 1, the entry at 2, which selectIndex(2)
        // highlights so that presses reach it.
        root->addOption(new StaticText("Options", 0, 35), {0, 30, 4}, {0, 30, 6});
        // recordTree serves both as the entry's callback and as the callback its choices run.
        entry = new MultiOption("Blast radius", &value, "Small,Normal,Large,Huge", 15, 15, recordTree, recordTree);
        root->addOptionStaggered(new MenuOption("Above", 15, 15, nullptr));
        root->addOptionStaggered(entry);
        root->selectIndex(2);
        choices = entry->submenu;
        watchedValue = &value;
        watchedPage = root;
        root->transitionTo(MENU_SHOWN);
        showPage(root);
    }
    void TearDown() override {
        delete root;
        MenuTest::TearDown();
    }
    // Starts on 2, the third name, "Large".
    int value = 2;
    Menu* root;
    MultiOption* entry;
    Menu* choices;
};

TEST_F(MultiChoiceTree, APressOpensTheChoicesOnTheCurrentValue) {
    mouse_b = 1;
    pollKeys();
    root->update(10);
    mouse_b = 0;
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].key, KEY_ENTER) << "a button passes Enter";
    EXPECT_EQ(seen[0].pageState, MENU_DISAPPEARING) << "the callback runs after the opening has begun";
    // The choice for value 2 is at index 3, one past its value because of the title.
    EXPECT_EQ(choices->highlighted, 3) << "the third name's choice";
    EXPECT_TRUE(choices->options[3]->highlighted);
    // The choices wait as the root's pending page until the root's disappearing ends; only then
    // does showPage make them the deepest page.
    EXPECT_EQ(root->pending, choices);
    EXPECT_EQ(choices->parent, root);

    showPage(root);
    EXPECT_EQ(root->deepest(), choices);
    EXPECT_EQ(value, 2) << "opening changes nothing";
    EXPECT_EQ(root->highlighted, 2) << "the page keeps its highlight on the entry";
}

TEST_F(MultiChoiceTree, AChoiceStoresItsIndexAndReturns) {
    press({KEY_SPACE});
    root->update(10);
    showPage(root);
    // Up twice from "Large": "Normal", then "Small"; once more wraps to "Huge", past the title.
    for (int expected : {2, 1, 4}) {
        press({KEY_UP});
        root->update(1);
        EXPECT_EQ(choices->highlighted, expected);
    }
    press({KEY_DOWN});
    root->update(1);
    EXPECT_EQ(choices->highlighted, 1) << "down from the last choice wraps to the first";

    seen.clear();
    // The choice callback now reports the choice page, which is the one disappearing.
    watchedPage = choices;
    press({KEY_SPACE});
    root->update(10);
    ASSERT_EQ(seen.size(), 1u) << "the choice callback";
    // Choosing index 1 stores 0, its zero-based name position.
    EXPECT_EQ(seen[0].value, 0) << "stored before the callback";
    EXPECT_EQ(seen[0].pageState, MENU_DISAPPEARING) << "and the return has begun";
    EXPECT_EQ(value, 0);
    EXPECT_EQ(root->pending, nullptr);

    showPage(root);
    EXPECT_EQ(root->deepest(), root);
    EXPECT_EQ(root->highlighted, 2);

    // The entry now shows the first name.
    BackBuffer shown, expected;
    shown.clear();
    root->draw();
    shown.read();
    // The reference entry, drawn with value 0 and highlighted, is moved to where the root lays out
    // its entry: the page's top edge, then the title's 35 after, the 30 of spacing around "Above",
    // and the entry's own 15 before.
    int small = 0;
    MultiOption reference("Blast radius", &small, "Small,Normal,Large,Huge", 15, 15, nullptr, nullptr);
    reference.highlighted = true;
    expected.clear();
    glTranslatef(400, 300 - 0.5f * root->height + 35 + 30 + 15, 0);
    reference.draw(0, 0);
    expected.read();
    // Only the green channel is compared, over a band around the entry's line.
    for (int y = 330; y < 370; y++)
        for (int x = 150; x < 650; x++) ASSERT_EQ(shown.at(x, y)[1], expected.at(x, y)[1]) << x << "," << y;
}

TEST_F(MultiChoiceTree, AValueOutsideTheNamesShowsAndOpensOnAValidName) {
    struct Case {
        int value, shown;
    };
    // Values past the end show the last name (7 and 4 both show 3), and negative values show the
    // first.
    for (Case c : {Case{7, 3}, Case{4, 3}, Case{-2, 0}}) {
        value = c.value;
        EXPECT_EQ(entry->shownIndex(), c.shown);
        BackBuffer drawn, valid;
        drawn.clear();
        entry->draw(400, 300);
        drawn.read();
        value = c.shown;
        valid.clear();
        entry->draw(400, 300);
        valid.read();
        EXPECT_TRUE(drawn.pixels == valid.pixels) << c.value;
        value = c.value;
        // Clears the open choice page and shows the root again, so each case opens the choices
        // afresh.
        root->setActiveChild(nullptr);
        root->transitionTo(MENU_SHOWN);
        showPage(root);
        press({KEY_SPACE});
        root->update(10);
        // The opened page highlights the shown name's choice, one past it because of the title.
        EXPECT_EQ(choices->highlighted, c.shown + 1) << c.value;
        EXPECT_EQ(value, c.value) << "opening changes nothing";
    }
}

TEST(MultiChoiceEmpty, AnEntryWithoutNamesOpensNothing) {
    int value = 1;
    Menu page(400, 300);
    // ",," splits into nothing, so the entry has no names and its page no choices.
    MultiOption* entry = new MultiOption("Nothing", &value, ",,", 15, 15, recordActivation, nullptr);
    page.addOptionStaggered(entry);
    EXPECT_TRUE(entry->names.empty());
    activations.clear();
    for (int key : {KEY_LEFT, KEY_RIGHT, KEY_ENTER}) entry->activate(key);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(page.pending, nullptr);
    // With no names, no key changes the value or opens a page, yet each of the three calls still
    // runs the callback.
    EXPECT_EQ(activations.size(), 3u) << "the callback still runs";
    entry->draw(400, 300);  // the label alone
}

TEST(ChoiceWithoutParent, DoesNothing) {
    int value = 1;
    // The second callback is the one the choices run; the entry is never put on a page, so its
    // choice page has no parent.
    MultiOption lonely("Lonely", &value, "A,B,C", 15, 15, nullptr, recordActivation);
    activations.clear();
    // Index 3 is "C"; activating it neither stores 2 nor calls back.
    lonely.submenu->options[3]->activate(KEY_ENTER);
    EXPECT_EQ(value, 1);
    EXPECT_TRUE(activations.empty());
}

}  // namespace
