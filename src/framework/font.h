#pragma once
#include <cstring>
#include <map>

namespace tumblast {

// How one draw shows a text: its scale, colour, alignment on the drawing
// point and an optional shadow beneath it. A draw takes it as an argument,
// so nothing is left behind in the font every text shares.
struct TextStyle {
    double scaleX = 1, scaleY = 1;
    float color[4] = {1, 1, 1, 1};
    // 0 puts the text's left end (the top of its cells) on the point, 0.5 its middle, 1 its right end (bottom).
    double alignX = 0, alignY = 0;
    // Drawn first, `shadowOffset` units right and down whatever the scale.
    bool hasShadow = false;
    double shadowOffset = 0;
    float shadowColor[4] = {0, 0, 0, 1};

    // Copies with one property changed, so that styles read as one line.
    TextStyle scaled(double sx, double sy) const;
    TextStyle scaled(double s) const { return scaled(s, s); }
    TextStyle colored(float r, float g, float b, float a) const;
    TextStyle colored(const float* rgba) const { return colored(rgba[0], rgba[1], rgba[2], rgba[3]); }
    TextStyle aligned(double ax, double ay) const;
    TextStyle shadowed(double offset, const float* rgba) const;
};

struct Glyph {
    bool present = false;
    double uMin = 0, vMin = 0, uMax = 0, vMax = 0;
};

// A glyph font cut from one alpha-only texture of 16 x 6 cells of 64 pixels.
class Font {
public:
    Font();
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Both paths complete; null (after a message) on failure.
    static Font* load(const char* sheetPath, const char* metricsPath);

    // One row of glyphs placed on (x, y) as the style says. The current
    // colour is left at the text's colour.
    void drawText(double x, double y, const TextStyle& style, const char* text) const;
    void printf(double x, double y, const TextStyle& style, const char* format, ...) const
        __attribute__((format(printf, 5, 6)));

    // Width of a text at scale 1, in drawing units.
    double textWidth(const char* text) const;

    unsigned int* texture = nullptr;
    Glyph glyphs[128];

private:
    const Glyph& glyphOf(char c) const;
    void drawGlyphs(double x, double y, const TextStyle& style, const float* color, const char* text) const;
};

// Loads each font by name on its first request and keeps it until shutdown;
// one that cannot be loaded is reported once and stays null. A loaded font
// is read-only: every text draws with its own style.
class FontManager {
public:
    static FontManager* instance();
    static void destroyInstance();
    // The name must outlive the registry: the map keeps the caller's pointer.
    const Font* getFont(const char* name);
    FontManager() = default;
    ~FontManager();

    struct NameLess {
        bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
    };
    std::map<const char*, Font*, NameLess> fonts;
};

}  // namespace tumblast
