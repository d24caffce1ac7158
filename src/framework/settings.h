#pragma once

#include <string>

namespace tumblast {

enum SettingIndex {
    SETTING_FULLSCREEN = 0,
    SETTING_EXPLOSION_DETAIL,
    SETTING_DEBRIS_DETAIL,
    SETTING_SMOKE_DETAIL,
    SETTING_CLOUDS,
    SETTING_GRAVITY,
    SETTING_FRICTION,
    SETTING_SPEED,
    SETTING_SHIELD_TIME,
    SETTING_DOWN_TIME,
    SETTING_BLAST_RADIUS,
    SETTING_MUSIC,
    SETTING_SFX,
    SETTING_CYCLE_SPEED,
    SETTING_TAP_SPEED,
    SETTING_SLOW_SHOOT,
    SETTING_COUNT
};

// Each value is the index of a choice on its options page.
extern int settings[SETTING_COUNT];

// Where each setting lives in settings.ini and which values it may take.
struct SettingInfo {
    const char* section;
    const char* key;
    int defaultValue;
    int maxValue;
};
extern const SettingInfo settingInfo[SETTING_COUNT];

// The program's folder with its trailing separator, of any length.
extern std::string programFolder;

// Reads settings.ini from the current directory and notes the program's folder.
void loadSettings();
void saveSettings();

// The path made absolute against the program's folder; valid until the next call.
const char* dataPath(const char* relativePath);

}  // namespace tumblast
