#include "battlefield/theme.h"

#include <algorithm>
#include <string>

#include "framework/config_file.h"
#include "framework/gl.h"
#include "framework/picture_readers.h"
#include "framework/sprite.h"
#include "platform/message_box.h"

namespace tumblast {

Theme::Theme() = default;

Theme::~Theme() {
    delete background;
    if (clouds) {
        for (int i = 0; i < cloudsCount; i++) {
            if (!clouds[i].texture) continue;
            glDeleteTextures(1, clouds[i].texture);
            delete clouds[i].texture;
        }
        delete[] clouds;
    }
}

namespace {
// Far beyond what any theme needs; larger values are brought down to these.
const int MAX_CLOUD_PICTURES = 64;
const int MAX_CLOUDS_ON_SCREEN = 100;
const int MAX_LAYER_Y = 10000;

int readInt(const char* section, const char* key, int low, int high) {
    return std::clamp(get_config_int(section, key, 0), low, high);
}

float readColor(const char* section, const char* key) { return readInt(section, key, 0, 255) / 255.0f; }
}  // namespace

Theme* Theme::load(const char* name) {
    // A damaged file reads as no file: the theme then does not exist.
    selectConfigFile("misc/themes.ini");
    if (get_config_int(name, "exists", 0) == 0) {
        showMessage("Theme '%s' doesn't exist.", name);
        return nullptr;
    }

    Theme* theme = new Theme;
    // A count beyond the pictures present fails on the first missing one.
    theme->cloudsCount = readInt(name, "clouds_count", 0, MAX_CLOUD_PICTURES);
    theme->cloudsLayerTop = readInt(name, "clouds_layer_top", -MAX_LAYER_Y, MAX_LAYER_Y);
    theme->cloudsLayerBottom = readInt(name, "clouds_layer_bottom", -MAX_LAYER_Y, MAX_LAYER_Y);
    theme->cloudsOnScreen = readInt(name, "clouds_on_screen", 0, MAX_CLOUDS_ON_SCREEN);
    theme->backgroundColor[0] = readColor(name, "background_color_r");
    theme->backgroundColor[1] = readColor(name, "background_color_g");
    theme->backgroundColor[2] = readColor(name, "background_color_b");
    theme->backgroundColor[3] = 1;

    // Theme names are unbounded, so the paths are built to fit.
    const std::string base = name;
    theme->background = loadSprite(("gfx/back/" + base + ".jpg").c_str(), SPRITE_OPAQUE);
    if (!theme->background) {
        delete theme;
        return nullptr;
    }
    // The backdrop lands on whole pixels at its own size: the nearest texel is the filtered one.
    glBindTexture(GL_TEXTURE_2D, theme->background->texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    // Without pictures there is nothing to make a cloud of, so none may be placed.
    if (theme->cloudsCount < 1) {
        theme->cloudsCount = 0;
        theme->cloudsOnScreen = 0;
        return theme;
    }

    theme->clouds = new CloudImage[theme->cloudsCount];
    for (int i = 1; i <= theme->cloudsCount; i++) {
        const std::string path = "gfx/clouds/" + base + "_" + std::to_string(i) + ".tga";
        BITMAP* picture = loadCheckedBitmap(path.c_str(), nullptr);
        if (!picture) {
            showMessage("Unable to load bitmap '%s'", path.c_str());
            delete theme;
            return nullptr;
        }
        unsigned int* texture = makeTexture(picture, GL_RGBA8, AGL_TEXTURE_RESCALE | AGL_TEXTURE_HAS_ALPHA);
        if (!texture) {
            destroy_bitmap(picture);
            delete theme;
            return nullptr;
        }
        CloudImage& image = theme->clouds[i - 1];
        image.texture = texture;
        image.width = picture->w;
        image.height = picture->h;
        destroy_bitmap(picture);
    }
    return theme;
}

}  // namespace tumblast
