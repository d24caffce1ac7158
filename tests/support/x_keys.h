#pragma once
// Keys pressed through the X server, as xdotool presses them for a person:
// the server's auto-repeat is on (first repeat after 660 ms, then every
// 40 ms) and the pointer rests in the game window, so the keys go there.
// A connection of its own watches the window's key events, which shows
// that the server really repeated a held key.
#include <set>
#include <string>

namespace tumblast::test {

class XKeys {
public:
    XKeys();
    ~XKeys();
    XKeys(const XKeys&) = delete;
    XKeys& operator=(const XKeys&) = delete;

    // Empty when the keys can be sent, else what is missing.
    const std::string& problem() const { return why; }
    // Key names as xdotool takes them ("space", "p"). Keys still down at the
    // end are let go, so a failed test leaves none held for the next.
    bool down(const std::string& name);
    bool up(const std::string& name);
    // Key presses the window has received so far, the server's repeats included.
    int pressesSeen();

private:
    void* display = nullptr;
    unsigned long window = 0;
    int seen = 0;
    std::string why;
    std::set<std::string> held;
};

}  // namespace tumblast::test
