#include "framework/font.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "framework/config_file.h"
#include "framework/gl.h"
#include "framework/picture_readers.h"
#include "framework/settings.h"
#include "framework/sprite.h"
#include "platform/message_box.h"

namespace tumblast {

namespace {
// Shared by every formatted draw; valid until the next one.
char textBuffer[2000];

const double UNITS_PER_TEXTURE = 950;
const double CELL_HEIGHT = 0.0625 * UNITS_PER_TEXTURE;

FontManager* registry = nullptr;
}  // namespace

Font::Font() = default;

Font::~Font() {
    if (texture) {
        glDeleteTextures(1, texture);
        delete texture;
    }
}

Font* Font::load(const char* sheetPath, const char* metricsPath) {
    set_color_conversion(COLORCONV_NONE);
    BITMAP* sheet = loadCheckedBitmap(sheetPath, nullptr);
    set_color_conversion(COLORCONV_TOTAL);
    if (!sheet) {
        showMessage("Could not find font bitmap: %s", sheetPath);
        return nullptr;
    }

    unsigned int* texture = nullptr;
    int w = nextPowerOfTwo(sheet->w), h = nextPowerOfTwo(sheet->h);
    // AllegroGL makes alpha-only textures from 8-bit pictures only.
    bool eightBit = bitmap_color_depth(sheet) == 8;
    if (w != sheet->w || h != sheet->h) {
        int side = std::max(w, h);
        BITMAP* square = create_bitmap_ex(bitmap_color_depth(sheet), side, side);
        if (!square) {
            destroy_bitmap(sheet);
            showMessage("Unable to create temporary bitmap");
            return nullptr;
        }
        clear_to_color(square, 0);
        blit(sheet, square, 0, 0, 0, 0, sheet->w, sheet->h);
        if (eightBit) texture = makeTexture(square, GL_ALPHA, AGL_TEXTURE_ALPHA_ONLY);
        destroy_bitmap(square);
    } else if (eightBit) {
        texture = makeTexture(sheet, GL_ALPHA, AGL_TEXTURE_ALPHA_ONLY);
    }
    destroy_bitmap(sheet);
    if (!texture) {
        showMessage("Unable to create font texture from %s", sheetPath);
        return nullptr;
    }

    Font* font = new Font;
    font->texture = texture;
    glBindTexture(GL_TEXTURE_2D, *texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    selectConfigFile(metricsPath);
    for (int i = 0; i < 96; i++) {
        char key[8];
        std::snprintf(key, sizeof key, "%d", i);
        // A glyph never reaches beyond its 64-pixel cell.
        int width = std::clamp(get_config_int("chr", key, 10), 0, 64);
        Glyph& g = font->glyphs[i + 32];
        if (width == 0) {
            g.present = false;
            continue;
        }
        int column = i % 16, row = i / 16;
        int centre = column * 64 + 32;
        g.present = true;
        g.uMin = (centre - width / 2) / 1024.0;
        g.uMax = (centre + (width + 1) / 2) / 1024.0;
        g.vMin = (row * 64) / 1024.0;
        g.vMax = (row * 64 + 63.9) / 1024.0;
    }
    return font;
}

void Font::setScale(double sx, double sy) {
    scaleX = sx;
    scaleY = sy;
}

void Font::setColor(float r, float g, float b, float a) {
    color[0] = r;
    color[1] = g;
    color[2] = b;
    color[3] = a;
}

// Characters outside the sheet, and absent glyphs, measure and draw as nothing.
const Glyph& Font::glyphOf(char c) const {
    static const Glyph none;
    unsigned char code = static_cast<unsigned char>(c);
    if (code < 32 || code > 127 || !glyphs[code].present) return none;
    return glyphs[code];
}

double Font::textWidth(const char* text) const {
    double width = 0;
    for (const char* p = text; *p; p++) width += glyphOf(*p).uMax - glyphOf(*p).uMin;
    return width * UNITS_PER_TEXTURE;
}

void Font::drawText(double x, double y, double alignX, double alignY, const char* text) {
    glPushMatrix();
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_TEXTURE_BIT);
    glTranslated(x, y, 0);
    glScaled(scaleX, scaleY, 1);
    glTranslated(-alignX * textWidth(text), -(alignY + 0.1) * CELL_HEIGHT, 0);

    glColor4f(color[0], color[1], color[2], color[3]);
    if (texture) glBindTexture(GL_TEXTURE_2D, *texture);
    glEnable(GL_TEXTURE_2D);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_BLEND);

    glBegin(GL_QUADS);
    double pen = 0;
    for (const char* p = text; *p; p++) {
        const Glyph& g = glyphOf(*p);
        double advance = (g.uMax - g.uMin) * UNITS_PER_TEXTURE;
        if (advance <= 0) continue;
        glTexCoord2d(g.uMin, g.vMin);
        glVertex2d(pen, 0);
        glTexCoord2d(g.uMax, g.vMin);
        glVertex2d(pen + advance, 0);
        glTexCoord2d(g.uMax, g.vMax);
        glVertex2d(pen + advance, CELL_HEIGHT);
        glTexCoord2d(g.uMin, g.vMax);
        glVertex2d(pen, CELL_HEIGHT);
        pen += advance;
    }
    glEnd();

    glPopAttrib();
    glPopMatrix();
}

void Font::drawTextColored(double x, double y, double alignX, double alignY, float r, float g, float b, float a,
                           const char* text) {
    setColor(r, g, b, a);
    drawText(x, y, alignX, alignY, text);
}

void Font::printf(double x, double y, double alignX, double alignY, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vsnprintf(textBuffer, sizeof textBuffer, format, args);
    va_end(args);
    drawText(x, y, alignX, alignY, textBuffer);
}

void Font::printfColored(double x, double y, double alignX, double alignY, float r, float g, float b, float a,
                         const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vsnprintf(textBuffer, sizeof textBuffer, format, args);
    va_end(args);
    setColor(r, g, b, a);
    drawText(x, y, alignX, alignY, textBuffer);
}

void Font::drawShadowedText(double x, double y, double alignX, double alignY, double offset,
                            const float shadowColor[4], const float textColor[4], const char* text) {
    const float* s = shadowColor;
    const float* c = textColor;
    drawTextColored(x + offset, y + offset, alignX, alignY, s[0], s[1], s[2], s[3], text);
    drawTextColored(x, y, alignX, alignY, c[0], c[1], c[2], c[3], text);
}

void Font::printfShadowed(double x, double y, double alignX, double alignY, double offset, const float shadowColor[4],
                          const float textColor[4], const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vsnprintf(textBuffer, sizeof textBuffer, format, args);
    va_end(args);
    drawShadowedText(x, y, alignX, alignY, offset, shadowColor, textColor, textBuffer);
}

FontManager* FontManager::instance() {
    if (!registry) registry = new FontManager;
    return registry;
}

void FontManager::destroyInstance() {
    delete registry;
    registry = nullptr;
}

FontManager::~FontManager() {
    for (auto& entry : fonts) delete entry.second;
}

Font* FontManager::getFont(const char* name) {
    // A font that failed stays null: its messages came once, and every text of
    // every frame asking again would bury the game under message boxes.
    auto found = fonts.find(name);
    if (found != fonts.end()) return found->second;

    // dataPath shares one buffer, so the first path is copied out.
    const std::string folder = std::string("fonts/") + name;
    const std::string sheetPath = dataPath((folder + ".pcx").c_str());
    const std::string metricsPath = dataPath((folder + ".metrics").c_str());

    Font* font = Font::load(sheetPath.c_str(), metricsPath.c_str());
    if (!font) showMessage("Unable to load font '%s'.", name);
    fonts.emplace(name, font);
    return font;
}

}  // namespace tumblast
