// The self-advancing highlight, the menu keys and the one switch.
#include <allegro.h>

#include "framework/sound_mixer.h"
#include "menu/descender_option.h"
#include "menu/final_option.h"
#include "menu/static_text.h"
#include "menu_test_support.h"

using namespace tumblast;
using namespace tumblast::test;

namespace {

// Fixture page holding the title at index 0, then A, the remark, B and C at indices 1 to 4. Only
// indices 1, 3 and 4 can take the highlight, and A at 1 holds it when each test begins.
class MenuInput : public MenuTest {
protected:
    // Three plain entries around two static lines: T A T B C.
    void SetUp() override {
        MenuTest::SetUp();
        page = new Menu(400, 300);
        // The braces give appear and disappear steps as start, length and kind. The title fills
        // index 0, so the staggered entries follow it.
        page->addOption(new StaticText("Title", 0, 35), {0, 30, 4}, {0, 30, 6});
        for (const char* name : {"A", "-", "B", "C"}) {
            MenuOption* entry;
            // A name starting with '-' becomes a static line, which can never be highlighted. The
            // other names become entries that log each activation through recordActivation.
            if (name[0] == '-')
                entry = new StaticText(name, 7, 25);
            else
                entry = new RecordingOption(name);
            // The page owns the entries once they are added. This vector only keeps pointers so
            // the tests can compare against them.
            entries.push_back(entry);
            page->addOptionStaggered(entry);
        }
        page->transitionTo(MENU_SHOWN);
        showPage(page);
        // Starting from zero gives each test a whole period before the highlight first moves on
        // its own.
        menuCycleTimer = 0;
    }
    void TearDown() override {
        delete page;
        MenuTest::TearDown();
    }
    MenuOption* highlightedEntry() { return page->highlighted < 0 ? nullptr : page->options[page->highlighted]; }

    Menu* page = nullptr;
    std::vector<MenuOption*> entries;  // A, the remark, B, C
};

TEST_F(MenuInput, TheHighlightAdvancesByItselfAtTheChosenPace) {
    struct Case {
        int cycleSpeed;
        int period;
    };
    // The period is 150 minus 25 per speed step, from 150 at speed 0 down to 50 at speed 4.
    for (Case c : {Case{0, 150}, Case{1, 125}, Case{2, 100}, Case{3, 75}, Case{4, 50}}) {
        settings[SETTING_CYCLE_SPEED] = c.cycleSpeed;
        // Each case starts again from A with an empty count, so nothing left over from the
        // previous speed carries into this one.
        page->selectIndex(1);
        menuCycleTimer = 0;
        // Every step short of the period leaves the highlight in place. At speed 2 the steps at 5
        // through 95 all keep index 1.
        for (int t = 5; t < c.period; t += 5) {
            page->update(5);
            ASSERT_EQ(page->highlighted, 1) << "speed " << c.cycleSpeed << " at " << t;
        }
        // This step reaches the period: at speed 2 it brings the count to 100. The highlight jumps
        // from 1 past the static remark at 2 and lands on 3.
        page->update(5);
        EXPECT_EQ(page->highlighted, 3) << "speed " << c.cycleSpeed << ": the remark is skipped";
        // Advancing sets the count back to zero instead of carrying a remainder.
        EXPECT_EQ(menuCycleTimer, 0);
        // entries[2] is B, which sits at index 3. The flags on the entries follow the page's
        // index.
        EXPECT_TRUE(entries[2]->highlighted);
        EXPECT_FALSE(entries[0]->highlighted);
    }
}

TEST_F(MenuInput, TheWalkWrapsFromTheLastEntryToTheFirstSelectable) {
    // Starting on C, the last index, at the default speed 2, whose period is 100.
    page->selectIndex(4);
    // Ten steps of 10 make exactly one period, so there is one advance. It wraps past the static
    // title at index 0 and stops at A.
    for (int i = 0; i < 10; i++) page->update(10);
    EXPECT_EQ(page->highlighted, 1);
    for (size_t i = 0; i < page->options.size(); i++)
        EXPECT_EQ(page->options[i]->highlighted, i == 1) << "exactly one flag is set";
}

TEST_F(MenuInput, TimeCountsOnlyWhileShownButAFullCountAdvancesInAnyState) {
    // Asking a page that is already shown to show again restarts its appearing animation. Time
    // does not count while it appears.
    page->transitionTo(MENU_SHOWN);
    page->update(10);
    EXPECT_EQ(menuCycleTimer, 0) << "an appearing page does not count";

    // A hand-edited cycle speed of 6 makes the period 0: every update advances, hidden pages too.
    settings[SETTING_CYCLE_SPEED] = 6;
    // setState hides the page at once, with no animation.
    page->setState(MENU_HIDDEN);
    // From A at index 1, each update moves on one selectable entry: to B at 3, to C at 4, then it
    // wraps back to A.
    for (int expected : {3, 4, 1}) {
        page->update(10);
        EXPECT_EQ(page->highlighted, expected);
    }
}

TEST_F(MenuInput, UpAndDownMoveTheHighlightAndStopTheWalkUntilC) {
    // The count is set well short of the period of 100, so no walk step can fall inside this
    // sequence of presses.
    menuCycleTimer = 60;
    press({KEY_UP});
    page->update(1);
    // Pressing Up switches the automatic walk off.
    EXPECT_EQ(page->highlighted, 4) << "up from the first entry wraps to the last";
    EXPECT_FALSE(menuAutoCycle);
    // The step's time of 1 is still added even though Up stopped the walk.
    EXPECT_EQ(menuCycleTimer, 61) << "stopping keeps the count";
    press({KEY_DOWN});
    page->update(1);
    // Down from C at index 4 wraps to A at index 1. A second Down skips the remark and reaches B
    // at index 3.
    press({KEY_DOWN});
    page->update(1);
    EXPECT_EQ(page->highlighted, 3) << "down skips the remark";

    // Emptying the queue here means the fifty steps below run with no keys held.
    keyQueue.clear();
    // These steps add up to 500, five full periods, yet the highlight stays put because the walk
    // is off.
    for (int i = 0; i < 50; i++) page->update(10);
    EXPECT_EQ(page->highlighted, 3) << "no walk while stopped";
    EXPECT_TRUE(activations.empty()) << "menu keys activate nothing";

    press({KEY_C});
    // Pressing C turns the walk back on and sets the count to zero, even though this step is 10
    // long.
    page->update(10);
    EXPECT_TRUE(menuAutoCycle);
    EXPECT_EQ(menuCycleTimer, 0) << "C clears the count";
    keyQueue.clear();
    // The nine steps from 10 to 90 bring the count to 90, one step short of the period.
    for (int t = 10; t < 100; t += 10) page->update(10);
    EXPECT_EQ(page->highlighted, 3) << "a full period after C";
    // The tenth step brings the count to 100, and the highlight moves from B to C.
    page->update(10);
    EXPECT_EQ(page->highlighted, 4);
}

TEST_F(MenuInput, EscIsIgnored) {
    // Esc changes nothing: there is no activation, the highlight does not move, the walk stays on
    // and the page stays shown.
    press({KEY_ESC});
    page->update(1);
    EXPECT_TRUE(activations.empty());
    EXPECT_EQ(page->highlighted, 1);
    EXPECT_TRUE(menuAutoCycle);
    EXPECT_EQ(page->getState(), MENU_SHOWN);
}

TEST_F(MenuInput, AnyOtherKeyActivatesTheHighlightedEntryOncePerStepWithTheLastKey) {
    // Space is not a menu key, so it activates the highlighted entry, A, and the key code is
    // passed along with it.
    press({KEY_SPACE});
    page->update(1);
    ASSERT_EQ(activations.size(), 1u);
    EXPECT_EQ(activations[0].entry, entries[0]);
    EXPECT_EQ(activations[0].key, KEY_SPACE);

    activations.clear();
    // Three keys arrive in a single step, yet only one activation results, and it carries the last
    // key's code.
    press({KEY_A, KEY_ENTER, KEY_X});
    page->update(1);
    ASSERT_EQ(activations.size(), 1u);
    EXPECT_EQ(activations[0].key, KEY_X);
}

TEST_F(MenuInput, TheActivationComesAfterTheWholeQueue) {
    for (auto order : {std::vector<int>{KEY_DOWN, KEY_SPACE}, std::vector<int>{KEY_SPACE, KEY_DOWN}}) {
        page->selectIndex(1);
        activations.clear();
        // simulate_keypress takes a value in Allegro's readkey form, with the scancode in the high
        // byte, hence the shift by 8.
        clear_keybuf();
        for (int code : order) simulate_keypress(code << 8);
        pollKeys();
        page->update(1);
        ASSERT_EQ(activations.size(), 1u);
        // The order of the keys in the queue makes no difference. Down is applied first, and the
        // activation then falls on B.
        EXPECT_EQ(activations[0].entry, entries[2]) << "the entry below the old one";
        EXPECT_EQ(activations[0].key, KEY_SPACE);
    }
}

TEST_F(MenuInput, KeysCountOnlyInTheStepWhoseQueueHoldsThem) {
    // This restarts the appearing animation, so the Space below is read while the page is still
    // appearing.
    page->transitionTo(MENU_SHOWN);
    press({KEY_SPACE});
    page->update(1);
    EXPECT_EQ(page->getState(), MENU_APPEARING);
    keyQueue.clear();
    showPage(page);
    // The key was read and dropped during the appearing step. It was not saved up until the page
    // was shown.
    EXPECT_TRUE(activations.empty()) << "a key pressed while appearing is lost";
}

// Mouse buttons and joystick buttons alike.
struct ButtonCase {
    const char* name;
    // A plain function pointer, which the captureless lambdas below convert to.
    void (*hold)(bool down);
};
// The mouse case writes Allegro's mouse_b, where bit 1 is the left button. The joystick case holds
// the second button of stick 0.
const ButtonCase buttonCases[] = {
    {"mouse", [](bool down) { mouse_b = down ? 1 : 0; }},
    {"joystick", [](bool down) { MenuTest::holdJoystickButton(down); }},
};

TEST_F(MenuInput, AButtonCountsAsItGoesDownAndPassesEnter) {
    for (const ButtonCase& c : buttonCases) {
        SCOPED_TRACE(c.name);
        activations.clear();
        page->transitionTo(MENU_SHOWN);
        // The button goes down while the page is still appearing. That press is never counted,
        // even after the page has been shown for twenty steps.
        c.hold(true);
        pollKeys();
        page->update(10);
        showPage(page);
        for (int i = 0; i < 20; i++) {
            pollKeys();
            page->update(10);
        }
        EXPECT_TRUE(activations.empty()) << "down before the page was shown";

        // A release and then a fresh press, both made while the page is shown, count once. They
        // activate with the Enter code.
        c.hold(false);
        pollKeys();
        page->update(10);
        c.hold(true);
        pollKeys();
        page->update(10);
        ASSERT_EQ(activations.size(), 1u) << "pressed again";
        EXPECT_EQ(activations[0].key, KEY_ENTER);
        // Keeping the button down for twenty more steps adds no further activations.
        for (int i = 0; i < 20; i++) {
            pollKeys();
            page->update(10);
        }
        EXPECT_EQ(activations.size(), 1u) << "one press however long it is held";

        // The release is seen by a poll alone, with no update in between. That is enough for the
        // next down to count as a new press.
        c.hold(false);
        pollKeys();
        c.hold(true);
        // A key in the same step as the button press takes over: the activation carries B instead
        // of Enter.
        simulate_keypress(KEY_B << 8);
        pollKeys();
        page->update(10);
        ASSERT_EQ(activations.size(), 2u);
        EXPECT_EQ(activations.back().key, KEY_B) << "a key of the same step gives its code";
        c.hold(false);
        pollKeys();
    }
}

// The hold that opens a page is not a press on the pages it leads to.
TEST_F(MenuInput, AButtonHeldAcrossPageChangesIsOnePress) {
    for (const ButtonCase& c : buttonCases) {
        SCOPED_TRACE(c.name);
        activations.clear();
        Menu root(400, 300);
        Menu* sub = new Menu(400, 300);
        Menu* deep = new Menu(400, 300);
        deep->addOptionStaggered(new RecordingOption("Deep"));
        sub->addOptionStaggered(new DescenderOption("Deeper", 15, 15, recordActivation, deep));
        root.addOptionStaggered(new DescenderOption("Open", 15, 15, recordActivation, sub));
        root.transitionTo(MENU_SHOWN);
        showPage(&root);

        c.hold(true);
        // The button is held for 300 steps of 10. The press opens the submenu, and the submenu's
        // "Deeper" is never activated by the same hold.
        for (int i = 0; i < 300; i++) {
            pollKeys();
            root.update(10);
        }
        ASSERT_EQ(activations.size(), 1u) << "three seconds held";
        // The tree stops one level down, at sub, and does not go on to deep.
        EXPECT_EQ(root.deepest(), sub);
        EXPECT_EQ(root.getState(), MENU_SHOWN);

        c.hold(false);
        pollKeys();
        root.update(10);
        c.hold(true);
        pollKeys();
        root.update(10);
        ASSERT_EQ(activations.size(), 2u) << "released and pressed again";
        // Only a release followed by a new press activates the entry that now holds the highlight
        // on the open page.
        EXPECT_EQ(activations.back().entry, sub->options[0]);
        c.hold(false);
        pollKeys();
    }
}

TEST_F(MenuInput, LeftAndRightDoNothingOnAPlainEntry) {
    for (int code : {KEY_LEFT, KEY_RIGHT}) {
        // A value of 2 is Allegro's right mouse button bit. Here it is held together with Left or
        // Right in the same step.
        mouse_b = 2;
        press({code});
        page->update(1);
        // The release is polled so that the next down counts as a new press.
        mouse_b = 0;
        pollKeys();
    }
    EXPECT_TRUE(activations.empty());
    EXPECT_EQ(page->highlighted, 1);
    // The button alone, without Left in its step, activates.
    mouse_b = 2;
    pollKeys();
    page->update(1);
    EXPECT_EQ(activations.size(), 1u);
}

TEST_F(MenuInput, APageWithNothingHighlightedIgnoresPresses) {
    Menu statics(400, 300);
    // A page made only of a static line keeps its highlight at -1.
    statics.addOption(new StaticText("Only words", 0, 30), {0, 30, 0}, {0, 30, 0});
    EXPECT_EQ(statics.highlighted, -1);
    statics.transitionTo(MENU_SHOWN);
    showPage(&statics);
    mouse_b = 1;
    press({KEY_SPACE});
    // Neither the button nor Space activates anything, and thirty walk steps find nothing to move
    // to.
    statics.update(1);
    for (int i = 0; i < 30; i++) statics.update(10);
    EXPECT_EQ(statics.highlighted, -1);
    EXPECT_EQ(statics.getState(), MENU_SHOWN);
}

TEST_F(MenuInput, TheOnlySelectableEntryTakesTheHighlightAgain) {
    Menu single(400, 300);
    single.addOption(new StaticText("Title", 0, 30), {0, 30, 0}, {0, 30, 0});
    RecordingOption* only = new RecordingOption("Only");
    single.addOption(only, {0, 30, 0}, {0, 30, 0});
    // Moving forward or back from the only selectable entry wraps around to that same entry.
    single.selectNext();
    EXPECT_EQ(single.highlighted, 1);
    EXPECT_TRUE(only->highlighted);
    single.selectPrevious();
    EXPECT_EQ(single.highlighted, 1);
    EXPECT_TRUE(only->highlighted);
}

// Both the move and the select sound go through the mixer; with sound not
// started it plays nothing, which is all a test can observe of it here.
TEST_F(MenuInput, EntriesActivateWithAMixerInPlace) {
    SoundMixer mixer;
    // The mixer lives on the stack. The global pointer is reset before any ASSERT can leave the
    // function, so the pointer is never left set to the mixer after it is gone.
    soundMixer = &mixer;
    FinalOption* final = new FinalOption("Quit", 15, 15, recordActivation, 2);
    page->addOptionStaggered(final);
    // The final entry is added at index 5 and highlighted directly.
    page->selectIndex(5);
    press({KEY_ENTER});
    page->update(1);
    // Moving on from index 5 wraps past the title to A at index 1, which plays the move sound.
    page->selectNext();
    soundMixer = nullptr;
    ASSERT_EQ(activations.size(), 1u);
    EXPECT_EQ(activations[0].entry, final);
    // takeResult returns the value the final entry set.
    EXPECT_EQ(page->takeResult(), 2);
    EXPECT_EQ(page->highlighted, 1);
}

// The callback below is a captureless lambda, so it can only report back through a global like
// this one.
int resultSeen = -1;

TEST_F(MenuInput, TheCallbackRunsAfterTheEntrysOwnAction) {
    FinalOption* final = new FinalOption("Done", 15, 15, [](MenuOption* e, int) {
        // The page result already reads 7 when the callback runs, so the entry set its result
        // first.
        resultSeen = e->getMenu()->result;
        return 0;
    }, 7);
    page->addOptionStaggered(final);
    page->selectIndex(5);
    press({KEY_SPACE});
    page->update(1);
    EXPECT_EQ(resultSeen, 7);
}

}  // namespace
