#pragma once
#include "battlefield/cloud_image.h"

namespace tumblast {

struct Sprite;

// The look of a playing field: background picture, sky colour and the cloud
// pictures with the band of sky they drift in.
struct Theme {
    Theme();
    ~Theme();
    Theme(const Theme&) = delete;
    Theme& operator=(const Theme&) = delete;

    // Reads the theme's section of misc/themes.ini and its pictures; null after
    // a message when any of it is missing.
    static Theme* load(const char* name);

    int cloudsCount = 0;
    int cloudsLayerTop = 0;     // smallest y of a cloud's top edge
    int cloudsLayerBottom = 0;  // largest y of a cloud's bottom edge
    int cloudsOnScreen = 0;
    float backgroundColor[4] = {0, 0, 0, 0};
    const Sprite* background = nullptr;
    CloudImage* clouds = nullptr;  // cloudsCount entries, or null
};

}  // namespace tumblast
