// The main menu's pages, entries and set-up choices as built.
#include "frontend/main_menu.h"

#include <allegro.h>

#include <cstring>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "framework/settings.h"
#include "framework/sound_mixer.h"
#include "framework/sprite.h"
#include "frontend_test.h"
#include "menu/descender_option.h"
#include "menu/multi_option.h"
#include "menu/static_image.h"
#include "menu/static_text.h"
#include "support/test_support.h"

using namespace tumblast;
using namespace tumblast::test;

namespace {

// What a player meets on a page, walking it with the highlight from where it
// starts: the texts that stand on it ("-" before those the highlight never
// rests on), each entry as shown, a setting with the names of its choice
// page in braces, and the page an entry opens below it, indented.
std::string walk(Menu* page, const std::string& indent = "") {
    // Static texts are listed first in option order, whatever the highlight does, so titles and
    // remarks show even though the walk below never reaches them.
    std::string out;
    for (MenuOption* entry : page->options)
        if (typeid(*entry) == typeid(StaticText)) out += indent + "- " + entry->text + "\n";
    // The walk stops when selectNext brings the highlight back here, so each selectable entry is
    // visited once per page.
    int first = page->highlighted;
    std::set<int> visited;
    do {
        int n = page->highlighted;
        // If selectNext cycles without ever returning to the first entry, a repeated index ends
        // the walk with a note instead of looping forever.
        if (!visited.insert(n).second) return out + indent + "the walk never comes back to its start\n";
        MenuOption* entry = page->options[n];
        out += indent + entry->text;
        if (auto* setting = dynamic_cast<MultiOption*>(entry)) {
            // shownIndex picks the name now on display, for example "Two" for the players entry at
            // its default.
            out += " " + setting->names[setting->shownIndex()] + " {";
            Menu* choices = setting->submenu;
            // Choices start at option 1 because option 0 of a choice page is its title.
            for (size_t i = 1; i < choices->options.size(); i++)
                out += (i > 1 ? "," : "") + choices->options[i]->text;
            out += "}";
            // The title plus a colon must equal the entry's label, for example a title of
            // "Gravity" for the entry "Gravity:".
            if (choices->options.empty() || choices->options[0]->text + ":" != entry->text) out += " (no title)";
            // Backing out of a choice page must return to the page that opened it.
            if (choices->parent != page) out += " (leads back elsewhere)";
            out += "\n";
        } else if (auto* descender = dynamic_cast<DescenderOption*>(entry)) {
            out += "\n";
            if (descender->submenu->parent != page) out += indent + "  (leads back elsewhere)\n";
            // Sub-pages are walked recursively, two blanks deeper, so the expected text nests like
            // the menu.
            out += walk(descender->submenu, indent + "  ");
        } else {
            out += "\n";
        }
        page->selectNext();
    } while (page->highlighted != first);
    return out;
}

using MainMenuTree = FrontendTest;

TEST_F(MainMenuTree, EveryPageAsAPlayerWalksIt) {
    MessageRecorder messages;
    MainMenu menu;
    // gtest builds the failure message only when the expectation fails, so messages()[0] is read
    // only when there is a message.
    EXPECT_TRUE(messages.messages().empty()) << messages.messages()[0];
    // The double blank and the ", Brief" in the shield line come from the leading blanks its names
    // keep.
    EXPECT_EQ(walk(menu.main), R"(- Main menu
Battle mode
  - Battle mode
  Number of players: Two {Two,Three,Four,Five}
  Computer players: Zero {Zero,One,Two,Three,Four}
  Computer skill: Level 2 {Moron,Level 1,Level 2,Level 3,Level 4,Level 5,Marksman,Sharpshooter,Cyborg}
  Rounds to win: Two {One,Two,Three,Five,Ten,Twenty}
  Start
  Back
Target mode
  - Target mode
  Starting time: 30 seconds {15 seconds,30 seconds,60 seconds,90 seconds,120 seconds,Free play}
  Bonus per target: 6 seconds {1 second,2 seconds,4 seconds,6 seconds,8 seconds,10 seconds,15 seconds,30 seconds}
  Start
  Back
Options
  - Options
  Accessibility
    - Accessibility
    Menu cycle speed: Normal {Slower,Slow,Normal,Fast,Faster}
    Ingame tap threshold: Normal {Normal,Long,Longer,Longest}
    Delay shooting: No {No,Yes}
    Back
  Graphics
    - Graphics
    - changing this option will have effect only after restarting the program
    Display mode: Windowed {Windowed,Fullscreen}
    Clouds: On {Off,On}
    Explosions: Cute {Basic,Simple,Normal,Cute}
    Debris: Loads {None,Little,Enough,Loads}
    Shell smoke: Hi detail {Disabled,Low detail,Medium detail,Hi detail}
    Back
  Gameplay
    - Gameplay
    Game speed: Normal {Very slow,Slow,Normal,Fast,Insane}
    Gravity: Standard {Weaker,Weak,Standard,Strong,Stronger}
    Air friction: Standard {No friction,Weak,Standard,Strong}
    Shield lasting time:  Normal {No shields, Brief, Normal, Long}
    Recharge time: Normal {No recharge,Brief,Normal,Long,Irritating}
    Blast radius: Normal {Small,Normal,Large,Huge}
    Back
  Sound
    - Sound
    Menu music: On {Off,On}
    Sound effects: On {Off,On}
    Back
  Back
Exit
)");
    // Options 0 and 1 of the main page are the two logos, and the static_cast relies on that
    // layout. The walk lists neither of them, because they are not StaticText.
    for (int n : {0, 1}) {
        const Sprite* logo = static_cast<StaticImage*>(menu.main->options[n])->image;
        ASSERT_NE(logo, nullptr) << "logo " << n;
        EXPECT_TRUE(logo->hasAlpha) << "logo " << n << " keeps its alpha";
    }
}

TEST_F(MainMenuTree, TheShieldNamesKeepTheirLeadingBlanks) {
    MainMenu menu;
    // Option 4 of the gameplay page is the shield entry, after the title, game speed, gravity and
    // air friction.
    MultiOption* shield = static_cast<MultiOption*>(menu.gameplay->options[4]);
    EXPECT_EQ(shield->names, (std::vector<std::string>{"No shields", " Brief", " Normal", " Long"}));
}

TEST_F(MainMenuTree, TheWalkNeverRestsOnTheRemark) {
    MainMenu menu;
    std::vector<int> visited;
    // The graphics page is laid out as 0 title, 1 display mode, 2 remark, then 3 to 7. Twelve
    // steps cover the six selectable entries twice, so the wrap from 7 back to 1 is checked as
    // well.
    for (int i = 0; i < 12; i++) {
        visited.push_back(menu.graphics->highlighted);
        menu.graphics->selectNext();
    }
    EXPECT_EQ(visited, (std::vector<int>{1, 3, 4, 5, 6, 7, 1, 3, 4, 5, 6, 7}));
}

TEST_F(MainMenuTree, AChoiceOnASettingsPageIsStoredAtOnce) {
    MainMenu menu;
    // Starting from Windowed makes one step Right land on Fullscreen.
    settings[SETTING_FULLSCREEN] = 0;
    // The active-child chain main, options, graphics routes the key press down to the graphics
    // page.
    menu.main->setActiveChild(menu.options);
    menu.options->setActiveChild(menu.graphics);
    menu.main->transitionTo(MENU_SHOWN);
    showPage(menu.main);
    // Right goes to the highlighted entry, which is Display mode at index 1 when the page opens.
    press({KEY_RIGHT});
    menu.main->update(1);
    // The setting changes at once, with no Enter and no leaving the page.
    EXPECT_EQ(settings[SETTING_FULLSCREEN], 1);
}

TEST_F(MainMenuTree, TheSetUpChoicesStartFromTheirDefaults) {
    MainMenu menu;
    // Indices point into the name lists: players 0 is "Two", rounds 1 is "Two" (after "One"),
    // skill 2 is "Level 2", start time 1 is "30 seconds" and bonus 3 is "6 seconds".
    EXPECT_EQ(menu.playersIdx, 0);
    EXPECT_EQ(menu.roundsIdx, 1);
    EXPECT_EQ(menu.computersIdx, 0);
    EXPECT_EQ(menu.skillIdx, 2);
    EXPECT_EQ(menu.startTimeIdx, 1);
    EXPECT_EQ(menu.bonusIdx, 3);
    // As the pages show them.
    auto shown = [](Menu* page, int n) {
        // The static_cast assumes the option is a MultiOption. Options 1 to 4 of the battle page
        // and 1 and 2 of the target page are, as the walk shows.
        MultiOption* m = static_cast<MultiOption*>(page->options[n]);
        return m->names[m->shownIndex()];
    };
    EXPECT_EQ(shown(menu.battle, 1), "Two");
    EXPECT_EQ(shown(menu.battle, 2), "Zero");
    EXPECT_EQ(shown(menu.battle, 3), "Level 2");
    EXPECT_EQ(shown(menu.battle, 4), "Two");
    EXPECT_EQ(shown(menu.target, 1), "30 seconds");
    EXPECT_EQ(shown(menu.target, 2), "6 seconds");
}

TEST_F(MainMenuTree, TheSetUpChoicesAreNeverSaved) {
    TempDir dir;
    int before[SETTING_COUNT];
    // A copy of every global setting is kept, to prove below that stepping the set-up entries
    // touches none of them.
    std::memcpy(before, settings, sizeof before);
    {
        MainMenu menu;
        // Every set-up entry stepped once, as Right would.
        for (Menu* page : {menu.battle, menu.target})
            for (MenuOption* entry : page->options)
                if (typeid(*entry) == typeid(MultiOption)) entry->activate(KEY_RIGHT);
        EXPECT_EQ(menu.playersIdx, 1);
        EXPECT_EQ(menu.computersIdx, 1);
        EXPECT_EQ(menu.skillIdx, 3);
        EXPECT_EQ(menu.roundsIdx, 2);
        EXPECT_EQ(menu.startTimeIdx, 2);
        EXPECT_EQ(menu.bonusIdx, 4);
        EXPECT_EQ(std::memcmp(before, settings, sizeof before), 0) << "no setting changed";
        // Saving while the stepped menu is still alive gives the set-up indices their chance to
        // leak into the file.
        saveSettings();
    }
    std::string file = dir.read("settings.ini");
    int lines = 0;
    // Each saved key line holds one " = ". Advancing past each match counts them, and the count
    // must equal SETTING_COUNT exactly.
    for (size_t at = 0; (at = file.find(" = ", at)) != std::string::npos; at++) lines++;
    EXPECT_EQ(lines, SETTING_COUNT) << file;
    for (const char* word : {"players", "rounds", "computer", "skill", "start", "bonus", "Idx"})
        EXPECT_EQ(file.find(word), std::string::npos) << word << " in\n" << file;

    // A new menu starts from the defaults again, so the stepped indices were not kept anywhere.
    MainMenu fresh;
    EXPECT_EQ(fresh.playersIdx, 0);
    EXPECT_EQ(fresh.bonusIdx, 3);
}

TEST_F(MainMenuTree, WhatTheSetUpChoicesStandFor) {
    // Each table maps an index to the value the match gets: for example roundsIdx 1 gives 2
    // rounds, and bonusIdx 3 gives 6 seconds.
    EXPECT_EQ(std::vector<int>(MainMenu::roundsTable, MainMenu::roundsTable + 6),
              (std::vector<int>{1, 2, 3, 5, 10, 20}));
    EXPECT_EQ(std::vector<double>(MainMenu::skillTable, MainMenu::skillTable + 9),
              (std::vector<double>{1.0, 0.7, 0.6, 0.5, 0.4, 0.3, 0.2, 0.1, 0.02}));
    EXPECT_EQ(std::vector<double>(MainMenu::startTimeTable, MainMenu::startTimeTable + 6),
              (std::vector<double>{15, 30, 60, 90, 120, 30000}));
    EXPECT_EQ(std::vector<double>(MainMenu::bonusTable, MainMenu::bonusTable + 8),
              (std::vector<double>{1, 2, 4, 6, 8, 10, 15, 30}));
}

TEST_F(MainMenuTree, MenuMusicAppliesTheSettingToTheMixerAtOnce) {
    MainMenu menu;
    // The global mixer is swapped for a fresh one and restored at the end, so other tests keep
    // theirs.
    SoundMixer* saved = soundMixer;
    soundMixer = new SoundMixer();
    settings[SETTING_MUSIC] = 1;
    soundMixer->music = 1;
    // Option 1 of the sound page is Menu music, after the title.
    MultiOption* music = static_cast<MultiOption*>(menu.sound->options[1]);

    music->activate(KEY_LEFT);
    EXPECT_EQ(settings[SETTING_MUSIC], 0);
    EXPECT_EQ(soundMixer->music, 0) << "stepping to Off silences the music";
    music->activate(KEY_RIGHT);
    EXPECT_EQ(soundMixer->music, 1) << "and back to On restores it";

    // Picked from the choice page: "Off" is the first choice.
    music->submenu->options[1]->activate(KEY_ENTER);
    EXPECT_EQ(settings[SETTING_MUSIC], 0);
    EXPECT_EQ(soundMixer->music, 0);

    delete soundMixer;
    soundMixer = nullptr;
    // With no mixer the callback returns 0 and must not dereference it.
    EXPECT_EQ(onMenuMusicChanged(nullptr, 0), 0) << "without a mixer nothing happens";
    soundMixer = saved;
}

TEST_F(MainMenuTree, AMissingLogoLeavesThePageWorking) {
    MessageRecorder messages;
    TempDir dir;
    // Data paths resolve against the program's folder: point it at an empty one.
    std::string saved = programFolder;
    // Loading from an empty folder makes both logo loads fail.
    programFolder = dir.path() + "/";
    {
        MainMenu menu;
        // The folder is restored right after construction so nothing later loads from the empty
        // folder. The second restore below runs for the path past this scope.
        programFolder = saved;
        // Both failures are reported, big logo first.
        EXPECT_EQ(messages.messages(),
                  (std::vector<std::string>{"Unable to load bitmap 'gfx/logo/big.tga'",
                                            "Unable to load bitmap 'gfx/logo/small.tga'"}));
        EXPECT_EQ(static_cast<StaticImage*>(menu.main->options[0])->image, nullptr);
        menu.main->transitionTo(MENU_SHOWN);
        showPage(menu.main);
        // Drawing with a null image must not crash.
        menu.main->draw();
        // The highlight still starts at 3, Battle mode, after the two logos and the title.
        EXPECT_EQ(menu.main->highlighted, 3);
    }
    programFolder = saved;
}

}  // namespace
