/*
 * Loads glyph fonts from a picture sheet and a metrics configuration, draws text with them through
 * OpenGL, and keeps loaded fonts by name. Font::load turns the sheet into an alpha-only texture
 * and reads the width of each of the 96 glyphs to fix its texture coordinates. drawText and printf
 * then lay the glyphs side by side, and each draw takes a TextStyle copy that carries its scale,
 * colour, alignment and shadow. FontManager loads a font on its first request and caches the
 * result, null included, until destroyInstance deletes them.
 */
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

// Drawing units per whole texture width: a glyph's width in texture coordinates times this gives
// its advance.
const double UNITS_PER_TEXTURE = 950;
// One 64-pixel cell of a 1024-pixel texture, in drawing units: 0.0625 × 950 = 59.375.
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
    // Colour conversion is off while reading, so an 8-bit sheet stays 8-bit, the only depth that
    // yields a texture below.
    set_color_conversion(COLORCONV_NONE);
    BITMAP* sheet = loadCheckedBitmap(sheetPath, nullptr);
    set_color_conversion(COLORCONV_TOTAL);
    if (!sheet) {
        showMessage("Could not find font bitmap: %s", sheetPath);
        return nullptr;
    }

    unsigned int* texture = nullptr;
    // Sides that are not powers of two are padded: a 1000 x 384 sheet goes into a 1024 x 1024
    // square cleared to 0.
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
    // A sheet that is not 8-bit leaves texture null and ends here.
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

    // The metrics become Allegro's current configuration; if the file is not readable, every width
    // reads its default of 10.
    selectConfigFile(metricsPath);
    for (int i = 0; i < 96; i++) {
        char key[8];
        std::snprintf(key, sizeof key, "%d", i);
        // A glyph never reaches beyond its 64-pixel cell.
        int width = std::clamp(get_config_int("chr", key, 10), 0, 64);
        // Key i is the glyph of character i + 32, so keys 0 to 95 cover codes 32 to 127.
        Glyph& g = font->glyphs[i + 32];
        if (width == 0) {
            g.present = false;
            continue;
        }
        // Glyphs sit centred in their cells, 16 to a row; for i = 17 (column 1, row 1) and width
        // 20, the centre is 96, uMin = 86/1024 and uMax = 106/1024.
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

// Characters outside the sheet, and absent glyphs, measure and draw as nothing.
const Glyph& Font::glyphOf(char c) const {
    // The absent glyph has zero width, so it adds nothing to a measured width and draws no quad.
    static const Glyph none;
    unsigned char code = static_cast<unsigned char>(c);
    if (code < 32 || code > 127 || !glyphs[code].present) return none;
    return glyphs[code];
}

double Font::textWidth(const char* text) const {
    double width = 0;
    for (const char* p = text; *p; p++) width += glyphOf(*p).uMax - glyphOf(*p).uMin;
    // For example, a 20-pixel glyph measures 20/1024 × 950 ≈ 18.6 units.
    return width * UNITS_PER_TEXTURE;
}

void Font::drawGlyphs(double x, double y, const TextStyle& style, const float* color, const char* text) const {
    glPushMatrix();
    // Enable, blend and texture state come back on pop; the current colour is not among these
    // bits, which is why it stays at the text's colour.
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_TEXTURE_BIT);
    glTranslated(x, y, 0);
    glScaled(style.scaleX, style.scaleY, 1);
    // The alignment shift comes after the scaling, in unscaled units, so alignX 0.5 centres the
    // text at any scale; the extra 0.1 cell moves the glyphs up a little.
    glTranslated(-style.alignX * textWidth(text), -(style.alignY + 0.1) * CELL_HEIGHT, 0);

    glColor4f(color[0], color[1], color[2], color[3]);
    // A Font that was not made by load has no texture and draws with whatever texture is bound.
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
        // Glyphs are placed edge to edge, with no spacing beyond their measured widths.
        pen += advance;
    }
    glEnd();

    glPopAttrib();
    glPopMatrix();
}

void Font::drawText(double x, double y, const TextStyle& style, const char* text) const {
    // The shadow is drawn first, so the text covers it, and its offset is added before scaling.
    if (style.hasShadow)
        drawGlyphs(x + style.shadowOffset, y + style.shadowOffset, style, style.shadowColor, text);
    drawGlyphs(x, y, style, style.color, text);
}

void Font::printf(double x, double y, const TextStyle& style, const char* format, ...) const {
    va_list args;
    va_start(args, format);
    // Text longer than 1999 characters is cut off.
    std::vsnprintf(textBuffer, sizeof textBuffer, format, args);
    va_end(args);
    drawText(x, y, style, textBuffer);
}

TextStyle TextStyle::scaled(double sx, double sy) const {
    // Each builder copies the whole style and changes only its own fields.
    TextStyle s = *this;
    s.scaleX = sx, s.scaleY = sy;
    return s;
}

TextStyle TextStyle::colored(float r, float g, float b, float a) const {
    TextStyle s = *this;
    s.color[0] = r, s.color[1] = g, s.color[2] = b, s.color[3] = a;
    return s;
}

TextStyle TextStyle::aligned(double ax, double ay) const {
    TextStyle s = *this;
    s.alignX = ax, s.alignY = ay;
    return s;
}

TextStyle TextStyle::shadowed(double offset, const float* rgba) const {
    TextStyle s = *this;
    s.hasShadow = true;
    s.shadowOffset = offset;
    for (int i = 0; i < 4; i++) s.shadowColor[i] = rgba[i];
    return s;
}

FontManager* FontManager::instance() {
    // Made on first use; after destroyInstance the next call makes a new, empty registry.
    if (!registry) registry = new FontManager;
    return registry;
}

void FontManager::destroyInstance() {
    delete registry;
    registry = nullptr;
}

FontManager::~FontManager() {
    // Deleting a null entry left by a failed load does nothing.
    for (auto& entry : fonts) delete entry.second;
}

const Font* FontManager::getFont(const char* name) {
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
    // The key stored is the caller's pointer, not a copy of the name.
    fonts.emplace(name, font);
    return font;
}

}  // namespace tumblast
