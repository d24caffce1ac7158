#include "battlefield/theme.h"

#include <string>

#include "framework/gl.h"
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

Theme* Theme::load(const char* name) {
    set_config_file("misc/themes.ini");
    if (get_config_int(name, "exists", 0) == 0) {
        showMessage("Theme '%s' doesn't exist.", name);
        return nullptr;
    }

    Theme* theme = new Theme;
    theme->cloudsCount = get_config_int(name, "clouds_count", 0);
    theme->cloudsLayerTop = get_config_int(name, "clouds_layer_top", 0);
    theme->cloudsLayerBottom = get_config_int(name, "clouds_layer_bottom", 0);
    theme->cloudsOnScreen = get_config_int(name, "clouds_on_screen", 0);
    theme->backgroundColor[0] = get_config_int(name, "background_color_r", 0) / 255.0f;
    theme->backgroundColor[1] = get_config_int(name, "background_color_g", 0) / 255.0f;
    theme->backgroundColor[2] = get_config_int(name, "background_color_b", 0) / 255.0f;
    theme->backgroundColor[3] = 1;

    // Theme names are unbounded, so the paths are built to fit.
    const std::string base = name;
    theme->background = loadSprite(("gfx/back/" + base + ".jpg").c_str(), SPRITE_OPAQUE);
    if (!theme->background) {
        delete theme;
        return nullptr;
    }

    // Without pictures there is nothing to make a cloud of, so none may be placed.
    if (theme->cloudsCount < 1) {
        theme->cloudsCount = 0;
        theme->cloudsOnScreen = 0;
        return theme;
    }

    theme->clouds = new CloudImage[theme->cloudsCount];
    for (int i = 1; i <= theme->cloudsCount; i++) {
        const std::string path = "gfx/clouds/" + base + "_" + std::to_string(i) + ".tga";
        BITMAP* picture = load_bitmap(path.c_str(), nullptr);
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
