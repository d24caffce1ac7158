#include "framework/settings.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <utility>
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

// Far beyond any settings file; a save never makes one larger (settingsText).
const size_t MAX_SETTINGS_SIZE = (1 << 20) + 4096;

// The file is edited as text rather than through Allegro's writer, which
// drops or misplaces what it does not own. Its lines are read the way
// Allegro's config reader reads them, and a value is written on the line it
// is read from. Every byte beyond ASCII is a plain character here (Allegro's
// reader would take Unicode spaces for blanks).
//
// A line, by its places in the text: its text runs from `start` to `end`, its
// line end ("\n", "\r\n", "\r", or nothing on a last line) from there to
// `next`. Its name (a key or a "[section]"; empty on comments and blank lines)
// runs from `name` to `nameEnd`, a key's value from `value` to `end`, and the
// number strtol read of the value to `number`.
struct Line {
    size_t start, end, next;
    size_t name, nameEnd, value, number;
    int header;  // the line of its section's header, -1 above the first
    int read;    // the number
};

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\f' || c == '\v'; }

// Allegro compares section and key names without case.
bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); i++) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x += 'a' - 'A';
        if (y >= 'A' && y <= 'Z') y += 'a' - 'A';
        if (x != y) return false;
    }
    return true;
}

bool isHeader(std::string_view name) { return name.size() >= 2 && name.front() == '[' && name.back() == ']'; }

std::string headerOf(int setting) { return std::string("[") + settingInfo[setting].section + "]"; }

// The file's text and lines, and for each setting the line it is read from
// (the first of its key in a block of its section, -1 for none) and its value.
struct SettingsLines {
    std::string text;
    std::vector<Line> lines;
    int readFrom[SETTING_COUNT];
    int values[SETTING_COUNT];

    std::string_view nameOf(const Line& line) const {
        return std::string_view(text).substr(line.name, line.nameEnd - line.name);
    }
};

// A name runs from the first non-blank to a blank, '=' or '#'. A key's value
// starts after every blank and '=' that follow it; Allegro hands it to strtol
// with the base taken from its prefix and returns the long as an int.
void nameLine(const std::string& t, Line& line) {
    line.name = line.start;
    while (line.name < line.end && isBlank(t[line.name])) line.name++;
    line.nameEnd = line.name;
    while (line.nameEnd < line.end && t[line.nameEnd] != '=' && t[line.nameEnd] != '#' && !isBlank(t[line.nameEnd]))
        line.nameEnd++;
    line.value = line.number = line.nameEnd;
    line.read = 0;
    std::string_view name(t.data() + line.name, line.nameEnd - line.name);
    if (name.empty() || isHeader(name)) return;
    while (line.value < line.end && (isBlank(t[line.value]) || t[line.value] == '=')) line.value++;
    // Within the line a value starts with no blank for strtol to skip, and
    // its number ends at the line end at the latest.
    if (line.value == line.end) return;
    char* numberEnd = nullptr;
    line.read = static_cast<int>(std::strtol(t.c_str() + line.value, &numberEnd, 0));
    line.number = numberEnd - t.c_str();
}

SettingsLines parseSettings(std::string text) {
    SettingsLines file;
    file.text = std::move(text);
    const std::string& t = file.text;
    int header = -1;
    for (size_t start = 0; start < t.size();) {
        Line line;
        line.start = start;
        line.end = std::min(t.find_first_of("\r\n", start), t.size());
        line.next = line.end < t.size() ? line.end + 1 : line.end;
        if (line.end < t.size() && t[line.end] == '\r' && line.next < t.size() && t[line.next] == '\n') line.next++;
        start = line.next;
        nameLine(t, line);
        // A header heads its own section.
        if (isHeader(file.nameOf(line))) header = static_cast<int>(file.lines.size());
        line.header = header;
        file.lines.push_back(line);
    }
    for (int i = 0; i < SETTING_COUNT; i++) {
        const SettingInfo& s = settingInfo[i];
        const std::string section = headerOf(i);
        file.readFrom[i] = -1;
        int value = s.defaultValue;
        for (size_t l = 0; l < file.lines.size(); l++) {
            const Line& line = file.lines[l];
            if (line.header < 0 || !sameName(file.nameOf(line), s.key) ||
                !sameName(file.nameOf(file.lines[line.header]), section))
                continue;
            file.readFrom[i] = static_cast<int>(l);
            // An empty value reads as the default.
            if (line.value < line.end) value = line.read;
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

// The line a setting is read from, with a new value in place of the number
// read there, so text glued to the number or after it stays.
std::string withValue(const SettingsLines& file, const Line& line, int newValue) {
    const std::string number = std::to_string(newValue);
    const std::string old = file.text.substr(line.start, line.end - line.start);
    const size_t value = line.value - line.start, numberEnd = line.number - line.start;
    std::string changed = old;
    // Nothing parts the name from what follows it.
    if (line.value == line.nameEnd) return changed.insert(value, " = " + number);
    changed.replace(value, numberEnd - value, number);
    if (std::strtol(changed.c_str() + value, nullptr, 0) == newValue) return changed;
    // The letters and digits after it would run on into the new number ("08"
    // read as 0 would make 3 into "38"): they go with the old one.
    size_t end = numberEnd;
    while (end < old.size() && isAsciiDigitOrLetter(old[end])) end++;
    changed = old;
    return changed.replace(value, end - value, number);
}

std::string keyLine(int setting, int value) { return std::string(settingInfo[setting].key) + " = " + std::to_string(value); }

// The old text with the given values in place: the line a setting is read
// from keeps all but its number, a missing key goes after the last named line
// of the first block of its section, a missing section goes at the end.
// Every other line stays byte for byte. Without `everyKey` the missing keys
// whose value is their default are left out: they read the same without a line.
std::string settingsText(const SettingsLines& file, const int* values, bool everyKey) {
    const std::string& old = file.text;
    const std::vector<Line>& lines = file.lines;
    auto endOf = [&](const Line& line) { return old.substr(line.end, line.next - line.end); };
    const std::string newline = lines.empty() || lines[0].next == lines[0].end ? "\n" : endOf(lines[0]);
    std::vector<int> changed(lines.size(), -1);
    for (int i = 0; i < SETTING_COUNT; i++)
        if (file.readFrom[i] >= 0 && values[i] != file.values[i]) changed[file.readFrom[i]] = i;

    // Lines to add after each old line, and new sections after them all.
    std::vector<std::vector<std::string>> added(lines.size());
    std::vector<std::string> tail;
    std::string tailSection;
    for (int i = 0; i < SETTING_COUNT; i++) {
        if (file.readFrom[i] >= 0 || (!everyKey && values[i] == settingInfo[i].defaultValue)) continue;
        const std::string section = headerOf(i);
        int block = -1, last = -1;
        for (size_t l = 0; l < lines.size(); l++) {
            std::string_view name = file.nameOf(lines[l]);
            if (block < 0 && isHeader(name) && sameName(name, section)) block = static_cast<int>(l);
            if (block >= 0 && lines[l].header == block && !name.empty()) last = static_cast<int>(l);
        }
        if (block >= 0) {
            added[last].push_back(keyLine(i, values[i]));
            continue;
        }
        if (section != tailSection) {
            tailSection = section;
            if (!tail.empty()) tail.push_back("");
            tail.push_back(tailSection);
        }
        tail.push_back(keyLine(i, values[i]));
    }

    std::string text;
    text.reserve(old.size());
    for (size_t l = 0; l < lines.size(); l++) {
        const Line& line = lines[l];
        if (changed[l] < 0)
            text.append(old, line.start, line.end - line.start);
        else
            text += withValue(file, line, values[changed[l]]);
        text += line.next == line.end && !added[l].empty() ? newline : endOf(line);
        for (const std::string& key : added[l]) text += key + newline;
    }
    if (!tail.empty()) {
        if (!lines.empty() && lines.back().next == lines.back().end) text += newline;
        if (!lines.empty() && old.substr(lines.back().start, lines.back().end - lines.back().start)
                                      .find_first_not_of(" \t\f\v") != std::string::npos)
            text += newline;
        for (const std::string& key : tail) text += key + newline;
    }
    return text;
}

// A save never passes the read limit, so the next run reads what it wrote:
// near the limit only the missing keys that need a line are added, and should
// the text pass it even so, the changes that need the least room are kept,
// as many as fit. `kept` gets the values the text holds.
std::string settingsText(const std::string& old, int (&kept)[SETTING_COUNT]) {
    const SettingsLines file = parseSettings(old);
    std::copy(settings, settings + SETTING_COUNT, kept);
    std::string text = settingsText(file, kept, true);
    if (text.size() <= MAX_SETTINGS_SIZE) return text;
    text = settingsText(file, kept, false);
    if (text.size() <= MAX_SETTINGS_SIZE) return text;
    // The changes that need room together: one on the line it is read from,
    // or the missing keys of one section.
    std::vector<std::vector<int>> changes;
    for (int i = 0; i < SETTING_COUNT; i++) {
        if (settings[i] == file.values[i]) continue;
        auto together = std::find_if(changes.begin(), changes.end(), [&](const std::vector<int>& change) {
            return file.readFrom[i] < 0 && file.readFrom[change[0]] < 0 && headerOf(i) == headerOf(change[0]);
        });
        if (together != changes.end())
            together->push_back(i);
        else
            changes.push_back({i});
    }
    auto textWith = [&](const int* values, const std::vector<int>& change) {
        int with[SETTING_COUNT];
        std::copy(values, values + SETTING_COUNT, with);
        for (int i : change) with[i] = settings[i];
        return settingsText(file, with, false);
    };
    std::vector<std::pair<size_t, size_t>> bySize;  // a change's text size alone, and its index
    for (size_t c = 0; c < changes.size(); c++) bySize.push_back({textWith(file.values, changes[c]).size(), c});
    std::sort(bySize.begin(), bySize.end());
    // What is left out reads as the file has it.
    std::copy(file.values, file.values + SETTING_COUNT, kept);
    text = old;
    for (const auto& change : bySize) {
        std::string with = textWith(kept, changes[change.second]);
        if (with.size() > MAX_SETTINGS_SIZE) continue;
        text = std::move(with);
        for (int i : changes[change.second]) kept[i] = settings[i];
    }
    return text;
}

// The next run reads the whole text, and the values from it.
bool readsBackAs(const std::string& text, const int* values) {
    if (text.size() > MAX_SETTINGS_SIZE) return false;
    const SettingsLines file = parseSettings(text);
    return std::equal(file.values, file.values + SETTING_COUNT, values);
}

}  // namespace

void loadSettings() {
    // Memory running out leaves the defaults, and the game starts.
    try {
        std::string text;
        readSettingsFile("settings.ini", text);
        const SettingsLines file = parseSettings(std::move(text));
        std::copy(file.values, file.values + SETTING_COUNT, settings);
    } catch (...) {
        for (int i = 0; i < SETTING_COUNT; i++) settings[i] = settingInfo[i].defaultValue;
    }
    const std::string executable = programPath();
    programFolder = executable.substr(0, executable.rfind('/') + 1);
}

void saveSettings() {
    const SaveInProgress saving;
    // Memory running out ends the save, and the game ends as usual.
    try {
        // Left by an earlier version of the game in a save cut short.
        removeEarlierNewFile("settings.ini.new");
        // Through a link the file at its end is replaced. A file the player may
        // not write, or anything but a regular file, is left as it is.
        SaveTarget target = findSaveTarget("settings.ini");
        if (target.kind == SaveTarget::Unusable || (target.kind == SaveTarget::Regular && !target.writable)) return;
        std::string old;
        // Too large or unreadable: the game read none of it, and it is kept
        // whole under another name when a new file takes its place.
        if (target.kind == SaveTarget::Regular && readSettingsFile(target.path.c_str(), old) != WholeFile::Read) {
            old.clear();
            target.keepAs = target.path + ".old";
        }
        int kept[SETTING_COUNT];
        const std::string text = settingsText(old, kept);
        saveWholeFile(target, old, text, [&kept](const std::string& saved) { return readsBackAs(saved, kept); });
    } catch (...) {
    }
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
