#pragma once
#include <cstddef>
#include <string>

namespace tumblast {

enum ConfigFileState {
    CONFIG_MISSING,     // nothing at that path
    CONFIG_READABLE,    // a regular file that Allegro's reader handles safely
    CONFIG_DAMAGED,     // a regular file that is not clean UTF-8 text, or far too large
    CONFIG_UNUSABLE,    // a folder, a device, a file we may not open: never read or written
};

// Allegro's reader loops for ever on some invalid UTF-8, so a file is only
// handed to it after a look at every byte: `text` holds the whole file when
// it is readable and is empty otherwise.
ConfigFileState readConfigFile(const char* path, std::string& text);

// True when the text is UTF-8 that Allegro decodes safely: no zero bytes, no
// overlong or surrogate forms, nothing above U+10FFFF, and no character
// beyond ASCII that ends 250 bytes or more into its line.
bool isCleanConfigText(const char* data, size_t length);

// Makes the file's checked bytes Allegro's current configuration
// (set_config_data), so what Allegro parses is what was checked; any file
// that is not readable gives an empty one, where every key reads its
// default. True when the file was read. The configuration is tied to no file.
bool selectConfigFile(const char* path);

}  // namespace tumblast
