// Waits until pixels of a window show a colour, watching every few milliseconds,
// so a script can react to the screen as fast as a player would.
//   watch_pixel WINDOW R G B SECONDS X,Y [X,Y ...]
// Ends with 0 once every listed pixel is within 2 of (R, G, B), 1 when time runs out.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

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

// A window that goes away while watched is only a miss.
int ignoreErrors(Display*, XErrorEvent*) { return 0; }

}  // namespace

int main(int argc, char** argv) {
    if (argc < 7) {
        std::fprintf(stderr, "usage: %s WINDOW R G B SECONDS X,Y [X,Y ...]\n", argv[0]);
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

    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int result = 1;
    while (std::chrono::steady_clock::now() < end) {
        bool all = true;
        for (const auto& p : points) {
            XImage* image = XGetImage(display, window, p.first, p.second, 1, 1, AllPlanes, ZPixmap);
            if (!image) {
                all = false;
                break;
            }
            bool match = near(XGetPixel(image, 0, 0), image, want);
            XDestroyImage(image);
            if (!match) {
                all = false;
                break;
            }
        }
        if (all) {
            result = 0;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    XCloseDisplay(display);
    return result;
}
