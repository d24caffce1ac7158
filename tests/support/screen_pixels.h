#pragma once
// The back buffer read back in screen coordinates (x right, y down).
#include <algorithm>
#include <functional>
#include <ostream>
#include <vector>

#include "framework/gl.h"

namespace tumblast::test {

struct Rgb {
    int r, g, b;
};

// RGBA of the back buffer's w x h block whose top-left pixel is (x, y), in OpenGL's row order (bottom row first).
inline void readBackBuffer(int x, int y, int w, int h, unsigned char* rgba) {
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, 600 - y - h, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
}

class ScreenPixels {
public:
    ScreenPixels() : data(800 * 600 * 4) { readBackBuffer(0, 0, 800, 600, data.data()); }
    Rgb at(int x, int y) const {
        const unsigned char* p = rgba(x, y);
        return {p[0], p[1], p[2]};
    }
    // The pixel's four bytes: red, green, blue, alpha.
    const unsigned char* rgba(int x, int y) const { return &data[((599 - y) * 800 + x) * 4]; }
    bool operator==(const ScreenPixels& o) const { return data == o.data; }
    bool operator!=(const ScreenPixels& o) const { return data != o.data; }

    // The smallest box (edges included) around the pixels that match.
    struct Box {
        int left = 800, top = 600, right = -1, bottom = -1;
        bool empty() const { return right < left; }
        bool operator==(const Box& o) const {
            return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
        }
    };
    Box boxOf(const std::function<bool(Rgb)>& match) const {
        Box box;
        for (int y = 0; y < 600; y++)
            for (int x = 0; x < 800; x++)
                if (match(at(x, y))) {
                    box.left = std::min(box.left, x);
                    box.right = std::max(box.right, x);
                    box.top = std::min(box.top, y);
                    box.bottom = std::max(box.bottom, y);
                }
        return box;
    }
    Box boxNot(Rgb background) const {
        return boxOf([&](Rgb c) { return c.r != background.r || c.g != background.g || c.b != background.b; });
    }

private:
    std::vector<unsigned char> data;
};

// One pixel of the back buffer, without reading the rest.
inline Rgb pixelAt(int x, int y) {
    unsigned char p[4];
    readBackBuffer(x, y, 1, 1, p);
    return {p[0], p[1], p[2]};
}

inline std::ostream& operator<<(std::ostream& out, const ScreenPixels::Box& b) {
    return out << "[" << b.left << ".." << b.right << "] x [" << b.top << ".." << b.bottom << "]";
}
inline std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

}  // namespace tumblast::test
