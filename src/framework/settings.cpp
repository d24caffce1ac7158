#include "framework/settings.h"

#include <allegro.h>

#include <cstdio>
#include <fstream>

#include "framework/config_file.h"
#include "platform/files.h"

namespace tumblast {

int settings[SETTING_COUNT];
std::string programFolder;

// The section spellings are part of the file format.
const SettingInfo settingInfo[SETTING_COUNT] = {
    {"Graphics", "fullscreen", 0, 1},
    {"Graphics", "explosion_detail", 3, 3},
    {"Graphics", "debris_detail", 3, 3},
    {"Graphics", "smoke_detail", 3, 3},
    {"Graphics", "clouds", 1, 1},
    {"Gameplay", "gravity", 2, 4},
    {"Gameplay", "friction", 2, 3},
    {"Gameplay", "speed", 2, 4},
    {"Gameplay", "shield_time", 2, 3},
    {"Gameplay", "down_time", 2, 4},
    {"Gameplay", "blast_radius", 1, 3},
    {"Sound", "music", 1, 1},
    {"Sound", "sfx", 1, 1},
    {"Accesibility", "cycle_speed", 2, 4},
    {"Accesibility", "tap_speed", 0, 3},
    {"Accessibility", "slow_shoot", 0, 1},
};

namespace {

std::string dataPathBuffer;

// The new file starts as the old one, so the keys and order it had are kept.
void copyFile(const char* from, const char* to) {
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(to, std::ios::binary | std::ios::trunc);
    if (in) out << in.rdbuf();
}

}  // namespace

void loadSettings() {
    selectConfigFile("settings.ini");
    for (int i = 0; i < SETTING_COUNT; i++) {
        const SettingInfo& s = settingInfo[i];
        int value = get_config_int(s.section, s.key, s.defaultValue);
        // Readers index tables with these values, so keep them in range.
        if (value < 0) value = 0;
        if (value > s.maxValue) value = s.maxValue;
        settings[i] = value;
    }

    const std::string executable = programPath();
    programFolder = executable.substr(0, executable.rfind('/') + 1);
}

namespace {

// Written in full beside the old file, then renamed over it: a run cut short
// at any moment leaves either the old file or the new one.
const char* const FRESH_FILE = "settings.ini.new";

// The new file starts as the old one when that one is worth keeping, so the
// other keys and lines it held stay.
void writeSettings(bool keepOld) {
    std::remove(FRESH_FILE);
    if (keepOld) copyFile("settings.ini", FRESH_FILE);
    set_config_file(FRESH_FILE);
    for (int i = 0; i < SETTING_COUNT; i++)
        set_config_int(settingInfo[i].section, settingInfo[i].key, settings[i]);
    flush_config_file();
}

bool settingsReadBack() {
    selectConfigFile(FRESH_FILE);
    for (int i = 0; i < SETTING_COUNT; i++)
        if (get_config_int(settingInfo[i].section, settingInfo[i].key, -1) != settings[i]) return false;
    return true;
}

}  // namespace

void saveSettings() {
    ConfigFileState state = checkConfigFile("settings.ini");
    // Neither file is opened when it is a folder or the like.
    if (state == CONFIG_UNUSABLE || checkConfigFile(FRESH_FILE) == CONFIG_UNUSABLE) return;
    // A damaged file was read as no file at all, so it is written anew.
    writeSettings(state == CONFIG_READABLE);
    // Lines Allegro keeps from a strange file can change meaning when it
    // writes them back ("[Gamepl=ay]" comes out as "[Gameplay]"), and a key it
    // adds lands after the first blank line below its section's header, which
    // may be in the next section; then only our own lines stay.
    bool readsBack = settingsReadBack();
    if (!readsBack) {
        writeSettings(false);
        readsBack = settingsReadBack();
    }
    // Allegro reports no write error, so a file that does not read back (a
    // full disk) never takes the old one's place.
    if (!readsBack || std::rename(FRESH_FILE, "settings.ini") != 0) std::remove(FRESH_FILE);
}

const char* dataPath(const char* relativePath) {
    // Filled in place, so the buffer moves only when it has to grow.
    if (relativePath[0] == '/')
        dataPathBuffer.assign(relativePath);
    else
        dataPathBuffer.assign(programFolder).append(relativePath);
    return dataPathBuffer.c_str();
}

}  // namespace tumblast
