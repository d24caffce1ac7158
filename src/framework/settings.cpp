#include "framework/settings.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/file_save.h"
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

}  // namespace

namespace {

// Far beyond any settings file. A save never makes a file larger, so the next
// run reads whatever the game wrote.
const size_t MAX_SETTINGS_SIZE = (1 << 20) + 4096;

// The file is edited as text rather than through Allegro's writer, which
// drops or misplaces what it does not own. Its lines are read the way
// Allegro's config reader reads them, and a value is written on the line it
// is read from. Every byte beyond ASCII is a plain character here (Allegro's
// reader would take Unicode spaces for blanks).
struct Line {
    std::string text;
    std::string end;     // "\n", "\r\n", "\r", or nothing on a last line
    std::string name;    // a key or a "[section]"; empty on comments and blank lines
    int header = -1;     // the line of its section's header, -1 above the first
    size_t nameEnd = 0;  // the blanks and '=' between a key and its value start here
    size_t value = 0;    // the value runs from here to the end of the line
    size_t number = 0;   // the end of what strtol read of the value as the number
    int read = 0;        // that number
};

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\f' || c == '\v'; }

// Allegro compares section and key names without case.
bool sameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); i++) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x += 'a' - 'A';
        if (y >= 'A' && y <= 'Z') y += 'a' - 'A';
        if (x != y) return false;
    }
    return true;
}

bool isHeader(const std::string& name) { return name.size() >= 2 && name.front() == '[' && name.back() == ']'; }

std::string headerOf(int setting) { return std::string("[") + settingInfo[setting].section + "]"; }

// A name runs from the first non-blank to a blank, '=' or '#'. A key's value
// starts after every blank and '=' that follow it; Allegro hands it to strtol
// with the base taken from its prefix and returns the long as an int.
void nameLine(Line& line) {
    const std::string& t = line.text;
    size_t start = 0;
    while (start < t.size() && isBlank(t[start])) start++;
    size_t end = start;
    while (end < t.size() && t[end] != '=' && t[end] != '#' && !isBlank(t[end])) end++;
    line.name = t.substr(start, end - start);
    line.nameEnd = line.value = line.number = end;
    if (line.name.empty() || isHeader(line.name)) return;
    while (line.value < t.size() && (isBlank(t[line.value]) || t[line.value] == '=')) line.value++;
    const char* value = t.c_str() + line.value;
    char* numberEnd = nullptr;
    line.read = static_cast<int>(std::strtol(value, &numberEnd, 0));
    line.number = line.value + (numberEnd - value);
}

// The file's lines, and for each setting the line it is read from (the first
// of its key in a block of its section, -1 for none) and its value.
struct SettingsLines {
    std::vector<Line> lines;
    int readFrom[SETTING_COUNT];
    int values[SETTING_COUNT];
};

SettingsLines parseSettings(const std::string& text) {
    SettingsLines file;
    size_t start = 0;
    int header = -1;
    while (start < text.size()) {
        Line line;
        size_t end = text.find_first_of("\r\n", start), next = end + 1;
        if (end == std::string::npos)
            end = next = text.size();
        else if (text[end] == '\r' && next < text.size() && text[next] == '\n')
            next++;
        line.text = text.substr(start, end - start);
        line.end = text.substr(end, next - end);
        start = next;
        nameLine(line);
        // A header heads its own section.
        if (isHeader(line.name)) header = static_cast<int>(file.lines.size());
        line.header = header;
        file.lines.push_back(std::move(line));
    }
    for (int i = 0; i < SETTING_COUNT; i++) {
        const SettingInfo& s = settingInfo[i];
        file.readFrom[i] = -1;
        int value = s.defaultValue;
        for (size_t l = 0; l < file.lines.size(); l++) {
            const Line& line = file.lines[l];
            if (line.header < 0 || !sameName(line.name, s.key) || !sameName(file.lines[line.header].name, headerOf(i)))
                continue;
            file.readFrom[i] = static_cast<int>(l);
            // An empty value reads as the default.
            if (line.value < line.text.size()) value = line.read;
            break;
        }
        // Readers index tables with these values, so keep them in range.
        if (value < 0) value = 0;
        if (value > s.maxValue) value = s.maxValue;
        file.values[i] = value;
    }
    return file;
}

// The whole file, or nothing when it cannot be read.
WholeFile readSettingsFile(const char* path, std::string& text) {
    std::vector<unsigned char> bytes;
    WholeFile read = readWholeFile(path, MAX_SETTINGS_SIZE, bytes);
    text.assign(bytes.begin(), bytes.end());
    return read;
}

bool isAsciiDigitOrLetter(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The line a setting is read from, with the setting's value in place of the
// number read there, so text glued to the number or after it stays.
std::string withValue(const Line& line, int setting) {
    const std::string number = std::to_string(settings[setting]);
    std::string changed = line.text;
    // Nothing parts the name from what follows it.
    if (line.value == line.nameEnd) return changed.insert(line.nameEnd, " = " + number);
    changed.replace(line.value, line.number - line.value, number);
    if (std::strtol(changed.c_str() + line.value, nullptr, 0) == settings[setting]) return changed;
    // The letters and digits after it would run on into the new number ("08"
    // read as 0 would make 3 into "38"): they go with the old one.
    size_t end = line.number;
    while (end < line.text.size() && isAsciiDigitOrLetter(line.text[end])) end++;
    changed = line.text;
    return changed.replace(line.value, end - line.value, number);
}

std::string keyLine(int setting) { return std::string(settingInfo[setting].key) + " = " + std::to_string(settings[setting]); }

// The old text with every setting's value in place: the line a setting is
// read from keeps all but its number, a missing key goes after the last named
// line of the first block of its section, a missing section goes at the end.
// Every other line stays byte for byte. Without `everyKey` the missing keys
// whose value is their default are left out: they read the same without a line.
std::string settingsText(const SettingsLines& file, bool everyKey) {
    const std::vector<Line>& lines = file.lines;
    const std::string newline = lines.empty() || lines[0].end.empty() ? "\n" : lines[0].end;
    std::vector<int> changed(lines.size(), -1);
    for (int i = 0; i < SETTING_COUNT; i++)
        if (file.readFrom[i] >= 0 && settings[i] != file.values[i]) changed[file.readFrom[i]] = i;

    // Lines to add after each old line, and new sections after them all.
    std::vector<std::vector<std::string>> added(lines.size());
    std::vector<std::string> tail;
    std::string tailSection;
    for (int i = 0; i < SETTING_COUNT; i++) {
        if (file.readFrom[i] >= 0 || (!everyKey && settings[i] == settingInfo[i].defaultValue)) continue;
        int block = -1, last = -1;
        for (size_t l = 0; l < lines.size(); l++) {
            if (block < 0 && isHeader(lines[l].name) && sameName(lines[l].name, headerOf(i))) block = static_cast<int>(l);
            if (block >= 0 && lines[l].header == block && !lines[l].name.empty()) last = static_cast<int>(l);
        }
        if (block >= 0) {
            added[last].push_back(keyLine(i));
            continue;
        }
        if (headerOf(i) != tailSection) {
            tailSection = headerOf(i);
            if (!tail.empty()) tail.push_back("");
            tail.push_back(tailSection);
        }
        tail.push_back(keyLine(i));
    }

    std::string text;
    for (size_t l = 0; l < lines.size(); l++) {
        text += changed[l] < 0 ? lines[l].text : withValue(lines[l], changed[l]);
        text += lines[l].end.empty() && !added[l].empty() ? newline : lines[l].end;
        for (const std::string& line : added[l]) text += line + newline;
    }
    if (!tail.empty()) {
        if (!lines.empty() && lines.back().end.empty()) text += newline;
        if (!lines.empty() && lines.back().text.find_first_not_of(" \t\f\v") != std::string::npos) text += newline;
        for (const std::string& line : tail) text += line + newline;
    }
    return text;
}

// A save never passes the read limit: near it, only the keys that must be
// added are.
std::string settingsText(const std::string& old) {
    const SettingsLines file = parseSettings(old);
    std::string text = settingsText(file, true);
    if (text.size() > MAX_SETTINGS_SIZE) text = settingsText(file, false);
    return text;
}

// The next run reads the whole text, and the session's settings from it.
bool settingsReadBack(const std::string& text) {
    if (text.size() > MAX_SETTINGS_SIZE) return false;
    const SettingsLines file = parseSettings(text);
    for (int i = 0; i < SETTING_COUNT; i++)
        if (file.values[i] != settings[i]) return false;
    return true;
}

}  // namespace

void loadSettings() {
    std::string text;
    readSettingsFile("settings.ini", text);
    const SettingsLines file = parseSettings(text);
    std::copy(file.values, file.values + SETTING_COUNT, settings);

    const std::string executable = programPath();
    programFolder = executable.substr(0, executable.rfind('/') + 1);
}

void saveSettings() {
    // Through a link the file at its end is replaced. A file the player may
    // not write, or anything but a regular file, is left as it is.
    SaveTarget target = findSaveTarget("settings.ini");
    if (target.kind == SaveTarget::Unusable || (target.kind == SaveTarget::Regular && !target.writable)) return;
    std::string old;
    if (target.kind == SaveTarget::Regular && readSettingsFile(target.path.c_str(), old) != WholeFile::Read) {
        // Too large or unreadable: the game read none of it, and it is kept
        // whole under another name before a new file takes its place.
        if (!keepAside(target.path, target.path + ".old")) return;
        old.clear();
        target.links = 1;
    }
    saveWholeFile(target, old, settingsText(old), settingsReadBack);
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
