#pragma once

namespace tumblast {

// One cloud picture of a theme, as a bare texture.
struct CloudImage {
    unsigned int* texture = nullptr;  // owned by the theme; null while not loaded
    int width = 0;
    int height = 0;
};

}  // namespace tumblast
