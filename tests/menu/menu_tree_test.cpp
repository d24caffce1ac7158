// Page states and animation timing, the page tree, results and ownership.
#include <allegro.h>

#include "menu/ascender_option.h"
#include "menu/descender_option.h"
#include "menu/final_option.h"
#include "menu/static_text.h"
#include "menu_test_support.h"

using namespace tumblast;
using namespace tumblast::test;

namespace {

// Pages and entries that count their deletions.
int pagesDeleted = 0;
int entriesDeleted = 0;
// Each page destroyed adds one to pagesDeleted. The counts show whether the tree deletes a page
// twice or not at all.
class CountedMenu : public Menu {
public:
    CountedMenu() : Menu(400, 300) {}
    ~CountedMenu() override { pagesDeleted++; }
};
// An entry with no callback that counts its own destruction.
class CountedOption : public MenuOption {
public:
    CountedOption() : MenuOption("Counted", 15, 15, nullptr) {}
    ~CountedOption() override { entriesDeleted++; }
};

using MenuStates = MenuTest;

TEST_F(MenuStates, ANewPageIsHiddenAndEmpty) {
    Menu page(120, 80);
    EXPECT_EQ(page.x, 120);
    EXPECT_EQ(page.y, 80);
    EXPECT_EQ(page.state, MENU_HIDDEN);
    EXPECT_EQ(page.highlighted, -1);
    EXPECT_EQ(page.result, -1);
    // An empty page still has lengths of 0.1.
    EXPECT_EQ(page.appearLength, 0.1);
    EXPECT_EQ(page.disappearLength, 0.1);
    EXPECT_EQ(page.height, 0);
    EXPECT_EQ(page.parent, nullptr);

    // Without entries it is shown after one step above 0.1.
    page.transitionTo(MENU_SHOWN);
    // After 0.1 the count equals the length exactly, and the page keeps appearing.
    page.update(0.1);
    EXPECT_EQ(page.state, MENU_APPEARING) << "a sum exactly equal keeps it appearing";
    // Passing the length shows the page, and the timer is clamped from 0.3 to 0.1.
    page.update(0.2);
    EXPECT_EQ(page.state, MENU_SHOWN);
    EXPECT_EQ(page.timer, 0.1);
}

TEST_F(MenuStates, AddingEntriesSetsLengthsHeightAndTheFirstHighlight) {
    Menu page(400, 300);
    StaticText* title = new StaticText("Title", 0, 35);
    page.addOption(title, {0, 30, 4}, {0, 30, 6});
    // The title at index 0 is static, so nothing holds the highlight yet.
    EXPECT_EQ(page.highlighted, -1) << "a static line is never highlighted";
    RecordingOption* a = new RecordingOption("A", 15, 25);
    RecordingOption* b = new RecordingOption("B", 7, 15);
    page.addOption(a, {10, 50, 2}, {5, 30, 6});
    // Appearing ends at 60, the latest end, from A's start of 10 plus 50. Disappearing ends at 42,
    // from B's start of 40 plus 2. The height is 35 + (15 + 25) + (7 + 15) = 97.
    page.addOption(b, {0, 20, 3}, {40, 2, 6});
    // The first selectable entry added takes the highlight. The later ones do not.
    EXPECT_EQ(page.highlighted, 1);
    EXPECT_TRUE(a->highlighted);
    EXPECT_FALSE(b->highlighted);
    EXPECT_EQ(page.appearLength, 60);
    EXPECT_EQ(page.disappearLength, 42);
    EXPECT_EQ(page.height, 35 + 40 + 22);
    EXPECT_EQ(a->getMenu(), &page);
    EXPECT_EQ(page.options.size(), 3u);
    EXPECT_EQ(page.appear.size(), 3u);
    EXPECT_EQ(page.disappear.size(), 3u);
}

TEST_F(MenuStates, StaggeredEntriesFlyInFromAlternateSides) {
    Menu page(400, 300);
    for (int i = 0; i < 3; i++) page.addOptionStaggered(new RecordingOption);
    // On an empty page, the entry at position i starts at 4 * i. Appearing alternates between
    // kinds 3 and 2, and every disappearance uses kind 6.
    const int kinds[] = {3, 2, 3};
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(page.appear[i].start, 4 * i);
        EXPECT_EQ(page.appear[i].length, 30);
        EXPECT_EQ(page.appear[i].kind, kinds[i]);
        EXPECT_EQ(page.disappear[i].start, 4 * i);
        EXPECT_EQ(page.disappear[i].length, 30);
        EXPECT_EQ(page.disappear[i].kind, 6);
    }
    // The last entry starts at 8 and runs 30 long, so it ends at 38.
    EXPECT_EQ(page.appearLength, 38);
    EXPECT_EQ(page.disappearLength, 38);
}

TEST_F(MenuStates, AppearingAndDisappearingEndPastTheirLengths) {
    Menu page(400, 300);
    page.addOption(new RecordingOption, {0, 30, 0}, {0, 20, 0});
    page.transitionTo(MENU_SHOWN);
    EXPECT_EQ(page.timer, 0);
    page.update(15);
    // Two steps of 15 bring the timer exactly to the length of 30, and the page is still
    // appearing.
    page.update(15);
    EXPECT_EQ(page.state, MENU_APPEARING) << "exactly the length stays appearing";
    EXPECT_EQ(page.timer, 30);
    // Any time past the length shows the page, and the timer stays at 30.
    page.update(0.5);
    EXPECT_EQ(page.state, MENU_SHOWN);
    EXPECT_EQ(page.timer, 30) << "shown pages rest at the appear length";

    // Hiding sets the timer to the disappear length of 20 and counts it down.
    page.transitionTo(MENU_HIDDEN);
    EXPECT_EQ(page.state, MENU_DISAPPEARING);
    EXPECT_EQ(page.timer, 20);
    page.update(20);
    EXPECT_EQ(page.state, MENU_DISAPPEARING) << "exactly 0 stays disappearing";
    // Counting down past zero hides the page and sets the timer to 0.
    page.update(0.5);
    EXPECT_EQ(page.state, MENU_HIDDEN);
    EXPECT_EQ(page.timer, 0);

    page.transitionTo(MENU_HIDDEN);
    EXPECT_EQ(page.state, MENU_DISAPPEARING) << "hiding a hidden page runs the animation again";
    EXPECT_EQ(page.timer, 20);
    page.transitionTo(MENU_SHOWN);
    page.update(10);
    page.transitionTo(MENU_SHOWN);
    EXPECT_EQ(page.timer, 0) << "showing restarts from the beginning";
}

TEST_F(MenuStates, TransitionToAnyOtherTargetOnlyClearsTheCount) {
    Menu page(400, 300);
    page.transitionTo(MENU_SHOWN);
    page.update(5);
    menuCycleTimer = 40;
    // A target of 5 is neither shown nor hidden. The state stays as it is, and only the cycle
    // count is cleared.
    page.transitionTo(5);
    EXPECT_EQ(page.state, MENU_SHOWN);
    EXPECT_EQ(menuCycleTimer, 0);

    menuCycleTimer = 40;
    page.timer = 12;
    page.setState(MENU_APPEARING);
    EXPECT_EQ(page.state, MENU_APPEARING);
    EXPECT_EQ(page.timer, 12) << "setState leaves the timer";
    EXPECT_EQ(menuCycleTimer, 0);
}

TEST_F(MenuStates, SelectIndexTakesOnlySelectableEntries) {
    Menu page(400, 300);
    page.addOption(new StaticText("Title", 0, 35), {0, 30, 0}, {0, 30, 0});
    RecordingOption* a = new RecordingOption("A");
    RecordingOption* b = new RecordingOption("B");
    page.addOption(a, {0, 30, 0}, {0, 30, 0});
    page.addOption(b, {0, 30, 0}, {0, 30, 0});
    page.selectIndex(2);
    EXPECT_EQ(page.highlighted, 2);
    EXPECT_FALSE(a->highlighted);
    EXPECT_TRUE(b->highlighted);
    // The static title, a negative index and an index past the end are all refused. The highlight
    // stays on B.
    for (int bad : {0, -1, 3}) {
        page.selectIndex(bad);
        EXPECT_EQ(page.highlighted, 2) << bad;
        EXPECT_TRUE(b->highlighted);
    }
}

TEST_F(MenuStates, AStaticLineAskedToTakeTheHighlightPassesItOn) {
    Menu page(400, 300);
    StaticText* line = new StaticText("Remark", 7, 25);
    page.addOption(new RecordingOption("A"), {0, 30, 0}, {0, 30, 0});
    page.addOption(line, {0, 30, 0}, {0, 30, 0});
    page.addOption(new RecordingOption("B"), {0, 30, 0}, {0, 30, 0});
    page.addOption(new RecordingOption("C"), {0, 30, 0}, {0, 30, 0});
    page.selectIndex(2);
    struct Case {
        int direction, to;
    };
    // Moving up goes back; moving down or set directly goes on.
    for (Case c : {Case{0, 3}, Case{1, 2}, Case{2, 3}, Case{1, 2}, Case{1, 0}}) {
        line->highlight(c.direction);
        EXPECT_EQ(page.highlighted, c.to) << c.direction;
        EXPECT_FALSE(line->highlighted);
    }
    // Taking the highlight off a static line leaves the page's highlight on A.
    line->unhighlight(0);
    EXPECT_TRUE(page.options[0]->highlighted);
}

TEST_F(MenuStates, ClearHandsTheEntriesBack) {
    Menu page(400, 300);
    RecordingOption* a = new RecordingOption("A");
    page.addOption(a, {0, 30, 0}, {0, 50, 0});
    // clear empties the lists and the highlight without deleting the entries. The lengths and
    // height are left at their old values.
    page.clear();
    EXPECT_TRUE(page.options.empty());
    EXPECT_TRUE(page.appear.empty());
    EXPECT_TRUE(page.disappear.empty());
    EXPECT_EQ(page.highlighted, -1);
    EXPECT_EQ(page.disappearLength, 50);
    EXPECT_EQ(page.height, 30);
    delete a;  // ours again
}

// A root with "Go" to S and "Quit"; S with "Deeper" to T and "Back"; T with "Start" and "Back".
class MenuTree : public MenuTest {
protected:
    // The pages are built from the bottom up, so each opening entry gets a page that already
    // exists. Deleting the root in TearDown takes the whole tree with it. The automatic walk is
    // off so that every page's highlight stays on its first selectable entry.
    void SetUp() override {
        MenuTest::SetUp();
        t = new Menu(400, 300);
        start = new FinalOption("Start", 15, 15, recordActivation, 2);
        t->addOptionStaggered(start);
        t->addOptionStaggered(new AscenderOption("Back", 25, 15, recordActivation));
        s = new Menu(400, 300);
        s->addOption(new StaticText("S", 0, 35), {0, 30, 4}, {0, 30, 6});
        s->addOptionStaggered(new DescenderOption("Deeper", 15, 15, nullptr, t));
        sBack = new AscenderOption("Back", 25, 15, recordActivation);
        s->addOptionStaggered(sBack);
        root = new Menu(400, 300);
        root->addOptionStaggered(new DescenderOption("Go", 15, 15, recordActivation, s));
        root->addOptionStaggered(new FinalOption("Quit", 15, 15, nullptr, 3));
        menuAutoCycle = false;
        root->transitionTo(MENU_SHOWN);
        showPage(root);
    }
    void TearDown() override {
        delete root;
        MenuTest::TearDown();
    }
    // One press of the switch on the open page, as a player would.
    void pressSwitch() {
        press({KEY_SPACE});
        root->update(10);
        // The queue is emptied so that later updates do not press the switch again.
        keyQueue.clear();
    }

    Menu *root, *s, *t;
    FinalOption* start;
    AscenderOption* sBack;
};

TEST_F(MenuTree, AddingAnOpeningEntryMakesItsPageTheParent) {
    EXPECT_EQ(s->parent, root);
    EXPECT_EQ(t->parent, s);
    EXPECT_EQ(root->parent, nullptr);
    // Index 1 of S is "Deeper", after its static title.
    EXPECT_EQ(s->options[1]->getMenu(), s) << "the submenu's own entries are unaffected";
}

TEST_F(MenuTree, OpeningHandsOverOnceThePageHasHidden) {
    pressSwitch();
    EXPECT_EQ(root->state, MENU_DISAPPEARING) << "the first disappearing step is taken at once";
    // The root has two staggered entries, so its disappear length is 4 + 30 = 34, and this first
    // step of 10 leaves 24.
    EXPECT_EQ(root->timer, root->disappearLength - 10);
    EXPECT_EQ(root->pending, s);
    // The open page is set only once the root has finished hiding.
    EXPECT_EQ(root->activeChild, nullptr);
    ASSERT_EQ(activations.size(), 1u) << "the callback follows the opening";

    menuCycleTimer = 50;  // left over, as a hand-edited count would be
    ASSERT_TRUE(runUntil(root, MENU_APPEARING));
    EXPECT_EQ(root->state, MENU_HIDDEN);
    EXPECT_EQ(root->activeChild, s);
    EXPECT_EQ(root->pending, s) << "the pending page stays set";
    EXPECT_EQ(s->timer, 0) << "the new page starts at its own next update";
    EXPECT_EQ(menuCycleTimer, 0);
    // The root passes its update on to the open page.
    root->update(10);
    EXPECT_EQ(s->timer, 10);
    showPage(root);
    // getState on the root reports the open page, while the root's own state stays hidden.
    EXPECT_EQ(root->getState(), MENU_SHOWN);
    EXPECT_EQ(s->state, MENU_SHOWN);
    EXPECT_EQ(root->state, MENU_HIDDEN);
}

TEST_F(MenuTree, GoingDeeperAndBackAgain) {
    pressSwitch();
    showPage(root);
    pressSwitch();  // "Deeper"
    showPage(root);
    EXPECT_EQ(s->activeChild, t);
    EXPECT_EQ(root->activeChild, s);
    EXPECT_EQ(s->state, MENU_HIDDEN);
    EXPECT_EQ(root->deepest(), t);

    // "Back" in T: T hides, S comes back with its highlight where it was.
    press({KEY_DOWN});
    root->update(10);
    activations.clear();
    pressSwitch();
    ASSERT_EQ(activations.size(), 1u);
    EXPECT_EQ(t->state, MENU_DISAPPEARING) << "the return has begun when the callback runs";
    EXPECT_EQ(s->pending, nullptr);
    // S takes over in the very step in which T has hidden.
    menuCycleTimer = 50;
    ASSERT_TRUE(runUntil(root, MENU_APPEARING));
    EXPECT_EQ(menuCycleTimer, 0);
    EXPECT_EQ(t->state, MENU_HIDDEN);
    EXPECT_EQ(s->activeChild, nullptr);
    EXPECT_EQ(s->state, MENU_APPEARING);
    EXPECT_EQ(s->timer, 0);
    EXPECT_EQ(root->activeChild, s) << "the root keeps its open page";
    showPage(root);
    // S comes back with its highlight on "Deeper", where it was before.
    EXPECT_EQ(s->highlighted, 1);

    // "Back" in S: the root comes back.
    s->selectIndex(2);
    pressSwitch();
    showPage(root);
    EXPECT_EQ(root->activeChild, nullptr);
    EXPECT_EQ(root->getState(), MENU_SHOWN);
    EXPECT_EQ(root->state, MENU_SHOWN);
    EXPECT_EQ(root->highlighted, 0);
}

TEST_F(MenuTree, ResultsAreReadFromTheOpenPageOnce) {
    pressSwitch();
    showPage(root);
    pressSwitch();
    showPage(root);
    // takeResult reads the open page, T, and ignores the root's own value of 9.
    root->setResult(9);
    EXPECT_EQ(root->takeResult(), -1) << "the root's own result is not the open page's";
    pressSwitch();  // "Start"
    // The result is handed out once, and a second read gives -1.
    EXPECT_EQ(root->takeResult(), 2);
    EXPECT_EQ(root->takeResult(), -1);
    EXPECT_EQ(root->getState(), MENU_SHOWN) << "a final entry leaves its page shown";
}

TEST_F(MenuTree, ClosingTheWholeTreeFromTheRootAndReopening) {
    pressSwitch();
    showPage(root);
    pressSwitch();
    showPage(root);
    // Hiding the root hides the open page T.
    root->transitionTo(MENU_HIDDEN);
    EXPECT_EQ(t->state, MENU_DISAPPEARING);
    ASSERT_TRUE(runUntil(root, MENU_HIDDEN));
    for (int i = 0; i < 20; i++) root->update(10);
    EXPECT_EQ(root->getState(), MENU_HIDDEN) << "no page above takes over";
    EXPECT_EQ(root->deepest(), t);

    // The open links have to be cleared by hand before the root shows itself again. After that,
    // the root's pending page reads null as well.
    root->setActiveChild(nullptr);
    s->setActiveChild(nullptr);
    EXPECT_EQ(root->pending, nullptr);
    root->transitionTo(MENU_SHOWN);
    EXPECT_EQ(root->state, MENU_APPEARING);
    showPage(root);
    EXPECT_EQ(root->deepest(), root);
    pressSwitch();
    showPage(root);
    EXPECT_EQ(root->deepest(), s) << "the tree opens as before";
}

TEST_F(MenuTree, OpeningNothingOnlyClearsThePendingPage) {
    root->openSubmenu(s);
    root->transitionTo(MENU_SHOWN);
    // Opening nothing clears the pending page and leaves the appearing state as it was.
    root->openSubmenu(nullptr);
    EXPECT_EQ(root->pending, nullptr);
    EXPECT_EQ(root->state, MENU_APPEARING);
}

TEST_F(MenuTree, BackOnAPageThatNothingOpenedDoesNothing) {
    // The root itself, given a "Back": no parent to return to.
    AscenderOption* back = new AscenderOption("Back", 25, 15, recordActivation);
    root->addOptionStaggered(back);
    root->selectIndex(2);
    // A "Back" with no parent does nothing, and its callback does not run either.
    pressSwitch();
    EXPECT_TRUE(activations.empty());
    EXPECT_EQ(root->getState(), MENU_SHOWN);

    // S shown on its own, without having been opened: its parent has no open page below.
    s->transitionTo(MENU_SHOWN);
    // S is shown on its own. Its parent has no open page, so its "Back" changes no state.
    showPage(s);
    s->selectIndex(2);
    press({KEY_SPACE});
    s->update(10);
    EXPECT_EQ(s->state, MENU_SHOWN);
    EXPECT_EQ(root->state, MENU_SHOWN);
    EXPECT_EQ(activations.size(), 1u) << "its callback still runs";
    // Closing a submenu when none is open leaves the root as it was.
    root->closeSubmenu();
    EXPECT_EQ(root->state, MENU_SHOWN);
    EXPECT_EQ(root->activeChild, nullptr);
}

TEST(MenuOwnership, DeletingTheRootDeletesEveryPageOnce) {
    pagesDeleted = entriesDeleted = 0;
    CountedMenu* root = new CountedMenu;
    CountedMenu* left = new CountedMenu;
    CountedMenu* right = new CountedMenu;
    CountedMenu* deep = new CountedMenu;
    deep->addOptionStaggered(new CountedOption);
    left->addOptionStaggered(new DescenderOption("Deep", 15, 15, nullptr, deep));
    left->addOptionStaggered(new CountedOption);
    root->addOptionStaggered(new DescenderOption("Left", 15, 15, nullptr, left));
    root->addOptionStaggered(new DescenderOption("Right", 15, 15, nullptr, right));
    root->addOptionStaggered(new CountedOption);
    // Links that do not own: an open page, a pending page.
    root->setActiveChild(left);
    left->openSubmenu(deep);
    delete root;
    // All four pages and the three counted entries are each deleted exactly once. The opening
    // entries are not counted.
    EXPECT_EQ(pagesDeleted, 4);
    EXPECT_EQ(entriesDeleted, 3);
}

}  // namespace
