#include "framework/settings.h"

#include <allegro.h>

#include <cstdio>

#include "framework/config_file.h"

namespace tumblast {

int settings[SETTING_COUNT];
char programFolder[PATH_BUFFER_SIZE];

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
char dataPathBuffer[PATH_BUFFER_SIZE];
}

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

    char executable[PATH_BUFFER_SIZE];
    get_executable_name(executable, sizeof executable);
    replace_filename(programFolder, executable, "", sizeof programFolder);
}

namespace {
void writeSettings() {
    set_config_file("settings.ini");
    for (int i = 0; i < SETTING_COUNT; i++)
        set_config_int(settingInfo[i].section, settingInfo[i].key, settings[i]);
    flush_config_file();
}

bool settingsReadBack() {
    selectConfigFile("settings.ini");
    for (int i = 0; i < SETTING_COUNT; i++)
        if (get_config_int(settingInfo[i].section, settingInfo[i].key, -1) != settings[i]) return false;
    return true;
}
}  // namespace

void saveSettings() {
    ConfigFileState state = checkConfigFile("settings.ini");
    if (state == CONFIG_UNUSABLE) return;
    // A damaged file was read as no file at all, so it is written anew.
    if (state == CONFIG_DAMAGED) std::remove("settings.ini");
    writeSettings();
    // Lines Allegro keeps from a strange file can change meaning when it
    // writes them back ("[Gamepl=ay]" comes out as "[Gameplay]"); then only
    // our own lines stay.
    if (!settingsReadBack()) {
        std::remove("settings.ini");
        writeSettings();
    }
}

const char* dataPath(const char* relativePath) {
    if (is_relative_filename(relativePath))
        make_absolute_filename(dataPathBuffer, programFolder, relativePath, sizeof dataPathBuffer);
    else
        ustrzcpy(dataPathBuffer, sizeof dataPathBuffer, relativePath);
    return dataPathBuffer;
}

}  // namespace tumblast
