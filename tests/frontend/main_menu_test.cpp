// The main menu's pages, entries and set-up choices as built.
#include "frontend/main_menu.h"

#include <allegro.h>

#include <cstring>
#include <map>
#include <string>
#include <typeinfo>
#include <vector>

#include "framework/settings.h"
#include "framework/sound_mixer.h"
#include "framework/sprite.h"
#include "frontend_test.h"
#include "menu/ascender_option.h"
#include "menu/descender_option.h"
#include "menu/final_option.h"
#include "menu/multi_option.h"
#include "menu/static_image.h"
#include "menu/static_text.h"
#include "support/test_support.h"

using namespace tumblast;
using namespace tumblast::test;

namespace {

enum Kind { HEADER, REMARK, IMAGE, MULTI, DESCENDER, BACK, FINAL };

// One entry of a page. `edits` names the cell or setting of a MultiOption, `opens`
// the page of a DescenderOption; `code` is a FinalOption's.
struct Entry {
    Kind kind;
    const char* text;
    double before, after;
    MenuTransition appear, disappear;
    const char* edits = nullptr;
    const char* choices = nullptr;
    const char* opens = nullptr;
    int code = 0;
};

Entry header(const char* title) { return {HEADER, title, 0, 35, {0, 30, 4}, {0, 30, 6}}; }
Entry multi(const char* label, int n, double before, double after, const char* edits, const char* choices) {
    Entry e{MULTI, label, before, after, {4.0 * n, 30, n % 2 ? 2 : 3}, {4.0 * n, 30, 6}};
    e.edits = edits;
    e.choices = choices;
    return e;
}
Entry descender(const char* text, int n, double before, double after, const char* opens) {
    Entry e{DESCENDER, text, before, after, {4.0 * n, 30, n % 2 ? 2 : 3}, {4.0 * n, 30, 6}};
    e.opens = opens;
    return e;
}
Entry finalEntry(const char* text, int n, double before, double after, int code) {
    Entry e{FINAL, text, before, after, {4.0 * n, 30, n % 2 ? 2 : 3}, {4.0 * n, 30, 6}};
    e.code = code;
    return e;
}
Entry back(int n, double before) { return {BACK, "Back", before, 15, {4.0 * n, 30, n % 2 ? 2 : 3}, {4.0 * n, 30, 6}}; }

struct Page {
    const char* name;
    std::vector<Entry> entries;
    double showsOver, hidesOver;
    int firstHighlight;
};

const std::vector<Page> expectedTree = {
    {"main",
     {{IMAGE, "gfx/logo/big.tga", 74, 74, {10, 30, 4}, {0, 30, 6}},
      {IMAGE, "gfx/logo/small.tga", 30, 100, {0, 30, 7}, {4, 30, 6}},
      {HEADER, "Main menu", 0, 35, {20, 30, 5}, {8, 30, 6}},
      descender("Battle mode", 3, 15, 15, "battle"),
      descender("Target mode", 4, 15, 25, "target"),
      descender("Options", 5, 15, 15, "options"),
      finalEntry("Exit", 6, 25, 80, 3)},
     54, 54, 3},
    {"options",
     {header("Options"), descender("Accessibility", 1, 15, 15, "accessibility"),
      descender("Graphics", 2, 15, 15, "graphics"), descender("Gameplay", 3, 15, 15, "gameplay"),
      descender("Sound", 4, 15, 15, "sound"), back(5, 25)},
     50, 50, 1},
    {"graphics",
     {header("Graphics"), multi("Display mode", 1, 15, 15, "fullscreen", "Windowed,Fullscreen"),
      {REMARK, "changing this option will have effect only after restarting the program", 7, 25, {8, 30, 3},
       {8, 30, 6}},
      multi("Clouds", 3, 15, 15, "clouds", "Off,On"),
      multi("Explosions", 4, 15, 15, "explosion_detail", "Basic,Simple,Normal,Cute"),
      multi("Debris", 5, 15, 15, "debris_detail", "None,Little,Enough,Loads"),
      multi("Shell smoke", 6, 15, 15, "smoke_detail", "Disabled,Low detail,Medium detail,Hi detail"), back(7, 25)},
     58, 58, 1},
    {"gameplay",
     {header("Gameplay"), multi("Game speed", 1, 15, 25, "speed", "Very slow,Slow,Normal,Fast,Insane"),
      multi("Gravity", 2, 15, 15, "gravity", "Weaker,Weak,Standard,Strong,Stronger"),
      multi("Air friction", 3, 15, 25, "friction", "No friction,Weak,Standard,Strong"),
      multi("Shield lasting time", 4, 15, 15, "shield_time", "No shields, Brief, Normal, Long"),
      multi("Recharge time", 5, 15, 15, "down_time", "No recharge,Brief,Normal,Long,Irritating"),
      multi("Blast radius", 6, 15, 15, "blast_radius", "Small,Normal,Large,Huge"), back(7, 25)},
     58, 58, 1},
    {"sound",
     {header("Sound"), multi("Menu music", 1, 15, 15, "music", "Off,On"),
      multi("Sound effects", 2, 15, 15, "sfx", "Off,On"), back(3, 25)},
     42, 42, 1},
    {"accessibility",
     {header("Accessibility"), multi("Menu cycle speed", 1, 15, 15, "cycle_speed", "Slower,Slow,Normal,Fast,Faster"),
      multi("Ingame tap threshold", 2, 15, 15, "tap_speed", "Normal,Long,Longer,Longest"),
      multi("Delay shooting", 3, 15, 15, "slow_shoot", "No,Yes"), back(4, 25)},
     46, 46, 1},
    {"battle",
     {header("Battle mode"), multi("Number of players", 1, 15, 15, "playersIdx", "Two,Three,Four,Five"),
      multi("Computer players", 2, 25, 15, "computersIdx", "Zero,One,Two,Three,Four"),
      multi("Computer skill", 3, 15, 25, "skillIdx",
            "Moron,Level 1,Level 2,Level 3,Level 4,Level 5,Marksman,Sharpshooter,Cyborg"),
      multi("Rounds to win", 4, 15, 25, "roundsIdx", "One,Two,Three,Five,Ten,Twenty"),
      finalEntry("Start", 5, 15, 15, 1), back(6, 15)},
     54, 54, 1},
    {"target",
     {header("Target mode"),
      multi("Starting time", 1, 15, 15, "startTimeIdx",
            "15 seconds,30 seconds,60 seconds,90 seconds,120 seconds,Free play"),
      multi("Bonus per target", 2, 15, 25, "bonusIdx",
            "1 second,2 seconds,4 seconds,6 seconds,8 seconds,10 seconds,15 seconds,30 seconds"),
      finalEntry("Start", 3, 15, 15, 2), back(4, 15)},
     46, 46, 1},
};

std::vector<std::string> split(const char* list) {
    std::vector<std::string> names;
    std::string s(list);
    size_t from = 0;
    for (size_t comma; (comma = s.find(',', from)) != std::string::npos; from = comma + 1)
        names.push_back(s.substr(from, comma - from));
    names.push_back(s.substr(from));
    return names;
}

class MainMenuTree : public FrontendTest {
protected:
    std::map<std::string, Menu*> pagesOf(MainMenu& m) {
        return {{"main", m.main},         {"options", m.options},   {"graphics", m.graphics},
                {"gameplay", m.gameplay}, {"sound", m.sound},       {"accessibility", m.accessibility},
                {"battle", m.battle},     {"target", m.target}};
    }
    std::map<std::string, int*> cellsOf(MainMenu& m) {
        std::map<std::string, int*> cells = {{"playersIdx", &m.playersIdx},     {"roundsIdx", &m.roundsIdx},
                                             {"computersIdx", &m.computersIdx}, {"skillIdx", &m.skillIdx},
                                             {"startTimeIdx", &m.startTimeIdx}, {"bonusIdx", &m.bonusIdx}};
        for (int i = 0; i < SETTING_COUNT; i++) cells[settingInfo[i].key] = &settings[i];
        return cells;
    }
};

TEST_F(MainMenuTree, EveryPageAndEntryAsListed) {
    MessageRecorder messages;
    MainMenu menu;
    EXPECT_TRUE(messages.messages().empty()) << messages.messages()[0];
    std::map<std::string, Menu*> pages = pagesOf(menu);
    std::map<std::string, int*> cells = cellsOf(menu);
    for (const Page& want : expectedTree) {
        Menu* page = pages[want.name];
        ASSERT_NE(page, nullptr) << want.name;
        EXPECT_EQ(page->x, 400);
        EXPECT_EQ(page->y, 300);
        EXPECT_EQ(page->appearLength, want.showsOver) << want.name;
        EXPECT_EQ(page->disappearLength, want.hidesOver) << want.name;
        EXPECT_EQ(page->highlighted, want.firstHighlight) << want.name;
        ASSERT_EQ(page->options.size(), want.entries.size()) << want.name;
        for (size_t n = 0; n < want.entries.size(); n++) {
            const Entry& e = want.entries[n];
            MenuOption* entry = page->options[n];
            std::string where = std::string(want.name) + " entry " + std::to_string(n);
            EXPECT_EQ(entry->spaceBefore, e.before) << where;
            EXPECT_EQ(entry->spaceAfter, e.after) << where;
            EXPECT_EQ(page->appear[n].start, e.appear.start) << where;
            EXPECT_EQ(page->appear[n].length, e.appear.length) << where;
            EXPECT_EQ(page->appear[n].kind, e.appear.kind) << where;
            EXPECT_EQ(page->disappear[n].start, e.disappear.start) << where;
            EXPECT_EQ(page->disappear[n].length, e.disappear.length) << where;
            EXPECT_EQ(page->disappear[n].kind, e.disappear.kind) << where;
            EXPECT_FLOAT_EQ(entry->shadowColor[3], 1) << where;

            // The look: headers big and yellow, the remark small and grey, the rest as entries come.
            double scale = e.kind == HEADER ? 0.6 : e.kind == REMARK ? 0.25 : 0.4;
            float blue = e.kind == HEADER ? 0 : e.kind == REMARK ? 0.9f : 1;
            float red = e.kind == REMARK ? 0.9f : 1;
            EXPECT_EQ(entry->scale, scale) << where;
            EXPECT_FLOAT_EQ(entry->textColor[0], red) << where;
            EXPECT_FLOAT_EQ(entry->textColor[1], red) << where;
            EXPECT_FLOAT_EQ(entry->textColor[2], blue) << where;
            EXPECT_FLOAT_EQ(entry->textColor[3], 1) << where;

            switch (e.kind) {
            case HEADER:
            case REMARK:
                EXPECT_EQ(typeid(*entry), typeid(StaticText)) << where;
                EXPECT_EQ(entry->text, e.text) << where;
                break;
            case IMAGE: {
                ASSERT_EQ(typeid(*entry), typeid(StaticImage)) << where;
                Sprite* image = static_cast<StaticImage*>(entry)->image;
                ASSERT_NE(image, nullptr) << where;
                EXPECT_TRUE(image->hasAlpha) << where << ": " << e.text << " keeps its alpha";
                break;
            }
            case MULTI: {
                ASSERT_EQ(typeid(*entry), typeid(MultiOption)) << where;
                MultiOption* m = static_cast<MultiOption*>(entry);
                EXPECT_EQ(m->text, std::string(e.text) + ":") << where;
                ASSERT_EQ(cells.count(e.edits), 1u) << e.edits;
                EXPECT_EQ(m->value, cells[e.edits]) << where << " edits " << e.edits;
                EXPECT_EQ(m->names, split(e.choices)) << where;
                MenuOptionCallback music = std::string(e.edits) == "music" ? onMenuMusicChanged : nullptr;
                EXPECT_EQ(m->callback, music) << where;
                ASSERT_EQ(m->submenu->options.size(), m->names.size() + 1) << where;
                EXPECT_EQ(m->submenu->options[1]->callback, music) << where << ": the choice callback";
                break;
            }
            case DESCENDER:
                ASSERT_EQ(typeid(*entry), typeid(DescenderOption)) << where;
                EXPECT_EQ(entry->text, e.text) << where;
                EXPECT_EQ(static_cast<DescenderOption*>(entry)->submenu, pages[e.opens]) << where;
                EXPECT_EQ(pages[e.opens]->parent, page) << where;
                break;
            case BACK:
                EXPECT_EQ(typeid(*entry), typeid(AscenderOption)) << where;
                EXPECT_EQ(entry->text, "Back") << where;
                break;
            case FINAL:
                ASSERT_EQ(typeid(*entry), typeid(FinalOption)) << where;
                EXPECT_EQ(entry->text, e.text) << where;
                EXPECT_EQ(static_cast<FinalOption*>(entry)->code, e.code) << where;
                break;
            }
        }
    }
}

TEST_F(MainMenuTree, TheShieldNamesKeepTheirLeadingBlanks) {
    MainMenu menu;
    MultiOption* shield = static_cast<MultiOption*>(menu.gameplay->options[4]);
    EXPECT_EQ(shield->names, (std::vector<std::string>{"No shields", " Brief", " Normal", " Long"}));
}

TEST_F(MainMenuTree, TheWalkNeverRestsOnTheRemark) {
    MainMenu menu;
    std::vector<int> visited;
    for (int i = 0; i < 12; i++) {
        visited.push_back(menu.graphics->highlighted);
        menu.graphics->selectNext();
    }
    EXPECT_EQ(visited, (std::vector<int>{1, 3, 4, 5, 6, 7, 1, 3, 4, 5, 6, 7}));
}

TEST_F(MainMenuTree, AChoiceOnASettingsPageIsStoredAtOnce) {
    MainMenu menu;
    settings[SETTING_FULLSCREEN] = 0;
    menu.main->setActiveChild(menu.options);
    menu.options->setActiveChild(menu.graphics);
    menu.main->transitionTo(MENU_SHOWN);
    showPage(menu.main);
    press({KEY_RIGHT});
    menu.main->update(1);
    EXPECT_EQ(settings[SETTING_FULLSCREEN], 1);
}

TEST_F(MainMenuTree, TheSetUpChoicesStartFromTheirDefaults) {
    MainMenu menu;
    EXPECT_EQ(menu.playersIdx, 0);
    EXPECT_EQ(menu.roundsIdx, 1);
    EXPECT_EQ(menu.computersIdx, 0);
    EXPECT_EQ(menu.skillIdx, 2);
    EXPECT_EQ(menu.startTimeIdx, 1);
    EXPECT_EQ(menu.bonusIdx, 3);
    // As the pages show them.
    auto shown = [](Menu* page, int n) {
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
        saveSettings();
    }
    std::string file = dir.read("settings.ini");
    int lines = 0;
    for (size_t at = 0; (at = file.find(" = ", at)) != std::string::npos; at++) lines++;
    EXPECT_EQ(lines, SETTING_COUNT) << file;
    for (const char* word : {"players", "rounds", "computer", "skill", "start", "bonus", "Idx"})
        EXPECT_EQ(file.find(word), std::string::npos) << word << " in\n" << file;

    MainMenu fresh;
    EXPECT_EQ(fresh.playersIdx, 0);
    EXPECT_EQ(fresh.bonusIdx, 3);
}

TEST_F(MainMenuTree, WhatTheSetUpChoicesStandFor) {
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
    SoundMixer* saved = soundMixer;
    soundMixer = new SoundMixer();
    settings[SETTING_MUSIC] = 1;
    soundMixer->music = 1;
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
    EXPECT_EQ(onMenuMusicChanged(nullptr, 0), 0) << "without a mixer nothing happens";
    soundMixer = saved;
}

TEST_F(MainMenuTree, AMissingLogoLeavesThePageWorking) {
    MessageRecorder messages;
    TempDir dir;
    // Data paths resolve against the program's folder: point it at an empty one.
    std::string saved = programFolder;
    programFolder = dir.path() + "/";
    {
        MainMenu menu;
        programFolder = saved;
        EXPECT_EQ(messages.messages(),
                  (std::vector<std::string>{"Unable to load bitmap 'gfx/logo/big.tga'",
                                            "Unable to load bitmap 'gfx/logo/small.tga'"}));
        EXPECT_EQ(static_cast<StaticImage*>(menu.main->options[0])->image, nullptr);
        menu.main->transitionTo(MENU_SHOWN);
        showPage(menu.main);
        menu.main->draw();
        EXPECT_EQ(menu.main->highlighted, 3);
    }
    programFolder = saved;
}

}  // namespace
