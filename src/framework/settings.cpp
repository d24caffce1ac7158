#include "framework/settings.h"

#include <allegro.h>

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

// Far beyond any settings file; a save adds a few hundred bytes at most, so
// what it makes of a file under 1 MiB still reads in the next run.
const size_t MAX_SETTINGS_SIZE = (1 << 20) + 4096;
// Far beyond any number Allegro reads.
const size_t MAX_VALUE_LENGTH = 64;

// The file is edited as text rather than through Allegro's writer, which
// drops or misplaces what it does not own. Lines are named the way Allegro's
// reader names them, so each value replaces the line Allegro takes it from.
struct Line {
    std::string text;
    std::string end;  // "\n", "\r\n", "\r", or nothing on a last line
};

std::vector<Line> splitLines(const std::string& text) {
    std::vector<Line> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back({text.substr(start), ""});
            break;
        }
        size_t next = end + 1;
        if (text[end] == '\r' && next < text.size() && text[next] == '\n') next++;
        lines.push_back({text.substr(start, end - start), text.substr(end, next - end)});
        start = next;
    }
    return lines;
}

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

// Allegro's name of a line: from the first non-blank up to '=' or a blank;
// a comment has none.
struct LineName {
    size_t end = 0;
    std::string name;
};

LineName nameOf(const std::string& line) {
    LineName n;
    size_t start = 0;
    while (start < line.size() && isBlank(line[start])) start++;
    n.end = start;
    if (start < line.size() && line[start] == '#') return n;
    while (n.end < line.size() && line[n.end] != '=' && !isBlank(line[n.end])) n.end++;
    n.name = line.substr(start, n.end - start);
    return n;
}

bool isHeader(const std::string& name) { return name.size() >= 2 && name.front() == '[' && name.back() == ']'; }

std::string headerOf(int setting) { return std::string("[") + settingInfo[setting].section + "]"; }

std::string keyLine(int setting) { return std::string(settingInfo[setting].key) + " = " + std::to_string(settings[setting]); }

bool isGameSection(const std::string& header) {
    for (int i = 0; i < SETTING_COUNT; i++)
        if (sameName(header, headerOf(i))) return true;
    return false;
}

bool isGameKey(const std::string& name) {
    for (int i = 0; i < SETTING_COUNT; i++)
        if (sameName(name, settingInfo[i].key)) return true;
    return false;
}

// Allegro skips every blank and '=' between a name and its value.
size_t valueStart(const std::string& line, size_t nameEnd) {
    size_t value = nameEnd;
    while (value < line.size() && (isBlank(line[value]) || line[value] == '=')) value++;
    return value;
}

bool isPrintableAscii(char c) { return c > ' ' && c < 0x7F; }

bool isAsciiDigitOrLetter(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The number as Allegro's strtol reads it, so a change replaces it alone and
// any text after it stays.
size_t valueEnd(const std::string& line, size_t value) {
    if (value < line.size() && (line[value] == '+' || line[value] == '-')) value++;
    while (value < line.size() && isAsciiDigitOrLetter(line[value])) value++;
    return value;
}

// What Allegro's reader is handed of a file: every header, and the game's
// key lines with the printable ASCII start of their values, in plain ASCII.
// It never meets a line it cannot read safely (bytes that are not UTF-8, a
// zero, a long line), while the game's keys read from any file.
std::string readableLines(const std::string& text) {
    std::string readable;
    for (const Line& line : splitLines(text)) {
        LineName n = nameOf(line.text);
        if (isHeader(n.name)) {
            // Another section still ends the one before it.
            readable += isGameSection(n.name) ? n.name : "[?]";
        } else if (isGameKey(n.name)) {
            size_t start = valueStart(line.text, n.end), end = start;
            while (end < line.text.size() && end - start < MAX_VALUE_LENGTH && isPrintableAscii(line.text[end])) end++;
            readable += n.name + " = " + line.text.substr(start, end - start);
        } else {
            continue;
        }
        readable += '\n';
    }
    return readable;
}

// The values the game takes from a settings text.
void readValues(const std::string& text, int values[SETTING_COUNT]) {
    const std::string readable = readableLines(text);
    set_config_data(readable.data(), static_cast<int>(readable.size()));
    for (int i = 0; i < SETTING_COUNT; i++) {
        const SettingInfo& s = settingInfo[i];
        int value = get_config_int(s.section, s.key, s.defaultValue);
        // Readers index tables with these values, so keep them in range.
        if (value < 0) value = 0;
        if (value > s.maxValue) value = s.maxValue;
        values[i] = value;
    }
}

// The whole file, or nothing when it cannot be read.
WholeFile readSettingsFile(const char* path, std::string& text) {
    std::vector<unsigned char> bytes;
    WholeFile read = readWholeFile(path, MAX_SETTINGS_SIZE, bytes);
    text.assign(bytes.begin(), bytes.end());
    return read;
}

// The old text with every setting's value in place: a key line whose value
// changed keeps all but its number, a missing key goes after the last key of
// the first block of its section, a missing section goes at the end. All
// other lines stay byte for byte.
std::string settingsText(const std::string& old) {
    int oldValues[SETTING_COUNT];
    readValues(old, oldValues);
    std::vector<Line> lines = splitLines(old);
    const std::string newline = lines.empty() || lines[0].end.empty() ? "\n" : lines[0].end;
    bool written[SETTING_COUNT] = {};
    // For each header, the last key line of its block (the header itself
    // when there is none); -1 for every other line.
    std::vector<int> lastKeyOf(lines.size(), -1);
    std::string section;
    int header = -1;
    for (size_t l = 0; l < lines.size(); l++) {
        Line& line = lines[l];
        LineName n = nameOf(line.text);
        if (isHeader(n.name)) {
            section = n.name;
            header = static_cast<int>(l);
            lastKeyOf[l] = header;
            continue;
        }
        if (n.name.empty() || header < 0) continue;
        lastKeyOf[header] = static_cast<int>(l);
        for (int i = 0; i < SETTING_COUNT; i++) {
            if (written[i] || !sameName(section, headerOf(i)) || !sameName(n.name, settingInfo[i].key)) continue;
            written[i] = true;
            if (settings[i] == oldValues[i]) break;
            size_t value = valueStart(line.text, n.end);
            const std::string number = std::to_string(settings[i]);
            if (value == n.end)
                line.text += " = " + number;
            else
                line.text.replace(value, valueEnd(line.text, value) - value, number);
            break;
        }
    }

    // Lines to add after each old line, and new sections after them all.
    std::vector<std::vector<std::string>> added(lines.size());
    std::vector<std::string> tail;
    std::string tailSection;
    for (int i = 0; i < SETTING_COUNT; i++) {
        if (written[i]) continue;
        int block = -1;
        for (size_t l = 0; l < lines.size() && block < 0; l++)
            if (lastKeyOf[l] >= 0 && sameName(nameOf(lines[l].text).name, headerOf(i))) block = static_cast<int>(l);
        if (block >= 0) {
            added[lastKeyOf[block]].push_back(keyLine(i));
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
        if (!added[l].empty() && lines[l].end.empty()) lines[l].end = newline;
        text += lines[l].text + lines[l].end;
        for (const std::string& line : added[l]) text += line + newline;
    }
    if (!tail.empty()) {
        if (!lines.empty() && lines.back().end.empty()) text += newline;
        if (!lines.empty() && lines.back().text.find_first_not_of(" \t\f\v") != std::string::npos) text += newline;
        for (const std::string& line : tail) text += line + newline;
    }
    return text;
}

bool settingsReadBack(const std::string& text) {
    int values[SETTING_COUNT];
    readValues(text, values);
    for (int i = 0; i < SETTING_COUNT; i++)
        if (values[i] != settings[i]) return false;
    return true;
}

}  // namespace

void loadSettings() {
    std::string text;
    readSettingsFile("settings.ini", text);
    readValues(text, settings);

    const std::string executable = programPath();
    programFolder = executable.substr(0, executable.rfind('/') + 1);
}

void saveSettings() {
    const SaveInProgress saving;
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
        target.links = 0;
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
