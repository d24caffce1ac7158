/*
 * Checks RedrawGate against scripted frames, each giving a look value, whether the window was
 * uncovered before it and whether it should draw. A second test asks the X server, over a second
 * connection, to expose part of the real window and checks that takeWindowExposure reports it
 * once.
 */
#include "framework/redraw_gate.h"

#include <gtest/gtest.h>
#include <allegro.h>
#include <xalleg.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/window_exposure.h"

using namespace tumblast;

namespace {

// One frame: its look, whether the window was uncovered before it, and whether it draws.
struct Frame {
    uint64_t look;
    bool exposed;
    bool draws;
};

struct GateCase {
    const char* name;
    std::vector<Frame> frames;
};

// Globals, because the gate takes a plain function: scriptedExposure reads the frame at frameAt,
// so frameAt must name the frame whose shouldDraw is being called.
std::vector<Frame> script;
size_t frameAt = 0;
bool scriptedExposure() { return script[frameAt].exposed; }

TEST(RedrawGate, DrawsEachChangeAndEachUncoveringOnceAndRestsOtherwise) {
    const GateCase cases[] = {
        {"the first frame draws, then the screen rests", {{7, false, true}, {7, false, false}, {7, false, false}}},
        {"a change draws once", {{7, false, true}, {7, false, false}, {8, false, true}, {8, false, false}}},
        {"changes in frames on end draw each",
         {{7, false, true}, {8, false, true}, {9, false, true}, {9, false, false}}},
        {"a change back to an earlier look is a change",
         {{7, false, true}, {8, false, true}, {8, false, false}, {7, false, true}, {7, false, false}}},
        {"an uncovered window draws once, however long the rest",
         {{7, false, true}, {7, false, false}, {7, false, false}, {7, true, true}, {7, false, false}}},
        {"an uncovering with a change draws once", {{7, false, true}, {8, true, true}, {8, false, false}}},
    };
    for (const GateCase& c : cases) {
        SCOPED_TRACE(c.name);
        script = c.frames;
        // A new gate for each case, so every case begins with a first frame that draws.
        RedrawGate gate(scriptedExposure);
        for (frameAt = 0; frameAt < c.frames.size(); frameAt++)
            EXPECT_EQ(gate.shouldDraw(c.frames[frameAt].look), c.frames[frameAt].draws) << "frame " << frameAt;
    }
}

// What the X server reports of the real window: an uncovered part, and nothing while it stays covered or not.
TEST(WindowExposure, ReportsAPartOfTheWindowUncovered) {
    ASSERT_NE(_xwin.window, 0u);
    takeWindowExposure();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // Two takes around a pause drain any exposure left from showing the window, so the next take
    // starts from none.
    takeWindowExposure();
    EXPECT_FALSE(takeWindowExposure()) << "nothing happened to the window";

    Display* other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    ::Window root;
    int x, y;
    unsigned width = 0, height = 0, border, depth;
    XGetGeometry(other, _xwin.window, &root, &x, &y, &width, &height, &border, &depth);
    EXPECT_EQ(width, 800u) << "the game's window, the one OpenGL draws in";
    EXPECT_EQ(height, 600u);
    // A last argument of 1 asks the server to send Expose events for the cleared area.
    XClearArea(other, _xwin.window, 10, 10, 50, 50, 1);  // as the server does for an uncovered part
    XFlush(other);
    bool exposed = false;
    // Polls for up to ten seconds, since the event has to come back through the server.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!exposed && std::chrono::steady_clock::now() < deadline) {
        exposed = takeWindowExposure();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(exposed);
    EXPECT_FALSE(takeWindowExposure()) << "reported once";
    XCloseDisplay(other);
}

}  // namespace
