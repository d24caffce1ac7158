// Waits until pixels of a window show a colour, looking every few milliseconds,
// and can then press a key at once: a script reacts to the screen as quickly
// as a player would, without the delay of starting another program.
//   watch_pixel [--steady MS] [--press KEYSYM] [--anywhere] WINDOW R G B SECONDS X,Y [X,Y ...]
// Ends with 0 once every listed pixel is within 2 of (R, G, B), 1 when time runs out.
// With --steady they must show it for MS milliseconds on end, so a highlight
// sliding past does not count. With --anywhere two points are the corners of
// a box, and any one pixel of the box showing the colour is enough.
// The press holds the key for a tenth of a second, like the scripts' press_key.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

// libXtst comes without its header here; this is its one call we need.
extern "C" int XTestFakeKeyEvent(Display* display, unsigned int keycode, int isPress, unsigned long delay);

namespace {

// One 8-bit channel of a true-colour pixel.
int channel(unsigned long pixel, unsigned long mask) { return static_cast<int>((pixel & mask) >> __builtin_ctzl(mask)); }

bool near(unsigned long pixel, const XImage* image, const int want[3]) {
    int rgb[3] = {channel(pixel, image->red_mask), channel(pixel, image->green_mask),
                  channel(pixel, image->blue_mask)};
    for (int i = 0; i < 3; i++)
        if (std::abs(rgb[i] - want[i]) > 2) return false;
    return true;
}

bool allShown(Display* display, Window window, const std::vector<std::pair<int, int>>& points, const int want[3]) {
    for (const auto& p : points) {
        XImage* image = XGetImage(display, window, p.first, p.second, 1, 1, AllPlanes, ZPixmap);
        if (!image) return false;
        bool match = near(XGetPixel(image, 0, 0), image, want);
        XDestroyImage(image);
        if (!match) return false;
    }
    return true;
}

bool anyShown(Display* display, Window window, std::pair<int, int> a, std::pair<int, int> b, const int want[3]) {
    int left = std::min(a.first, b.first), top = std::min(a.second, b.second);
    unsigned width = std::abs(a.first - b.first) + 1, height = std::abs(a.second - b.second) + 1;
    XImage* image = XGetImage(display, window, left, top, width, height, AllPlanes, ZPixmap);
    if (!image) return false;
    bool match = false;
    for (unsigned y = 0; y < height && !match; y++)
        for (unsigned x = 0; x < width && !match; x++) match = near(XGetPixel(image, x, y), image, want);
    XDestroyImage(image);
    return match;
}

// A window that goes away while watched is only a miss.
int ignoreErrors(Display*, XErrorEvent*) { return 0; }

}  // namespace

int main(int argc, char** argv) {
    const char* pressKey = nullptr;
    int steadyMs = 0;
    bool anywhere = false;
    while (argc > 1) {
        int used = 2;
        if (std::strcmp(argv[1], "--anywhere") == 0) {
            anywhere = true;
            used = 1;
        } else if (argc > 2 && std::strcmp(argv[1], "--steady") == 0) {
            steadyMs = std::atoi(argv[2]);
        } else if (argc > 2 && std::strcmp(argv[1], "--press") == 0) {
            pressKey = argv[2];
        } else {
            break;
        }
        argv += used;
        argc -= used;
    }
    if (argc < 7 || (anywhere && argc != 8)) {
        std::fprintf(stderr,
                     "usage: watch_pixel [--steady MS] [--press KEYSYM] [--anywhere] WINDOW R G B SECONDS X,Y "
                     "[X,Y ...]\n");
        return 2;
    }
    Window window = std::strtoul(argv[1], nullptr, 0);
    int want[3] = {std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4])};
    double seconds = std::atof(argv[5]);
    std::vector<std::pair<int, int>> points;
    for (int i = 6; i < argc; i++) {
        int x, y;
        if (std::sscanf(argv[i], "%d,%d", &x, &y) != 2) return 2;
        points.emplace_back(x, y);
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 2;
    XSetErrorHandler(ignoreErrors);
    unsigned int keycode = 0;
    if (pressKey) {
        KeySym sym = XStringToKeysym(pressKey);
        keycode = sym == NoSymbol ? 0 : XKeysymToKeycode(display, sym);
        if (keycode == 0) {
            std::fprintf(stderr, "watch_pixel: unknown key %s\n", pressKey);
            XCloseDisplay(display);
            return 2;
        }
    }

    using Clock = std::chrono::steady_clock;
    auto end = Clock::now() + std::chrono::duration<double>(seconds);
    bool shown = false;
    Clock::time_point shownSince;
    int result = 1;
    while (Clock::now() < end) {
        bool seen = anywhere ? anyShown(display, window, points[0], points[1], want)
                             : allShown(display, window, points, want);
        if (!seen) {
            shown = false;
        } else {
            if (!shown) shownSince = Clock::now();
            shown = true;
            if (Clock::now() - shownSince >= std::chrono::milliseconds(steadyMs)) {
                result = 0;
                break;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (result == 0 && pressKey) {
        XTestFakeKeyEvent(display, keycode, 1, 0);
        XFlush(display);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        XTestFakeKeyEvent(display, keycode, 0, 0);
        XSync(display, 0);
    }
    XCloseDisplay(display);
    return result;
}
