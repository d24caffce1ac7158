#pragma once
#include <cstring>
#include <map>

namespace tumblast {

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

    void setScale(double sx, double sy);
    void setColor(float r, float g, float b, float a);
    void drawText(double x, double y, double alignX, double alignY, const char* text);
    void drawTextColored(double x, double y, double alignX, double alignY, float r, float g, float b, float a,
                         const char* text);
    void printf(double x, double y, double alignX, double alignY, const char* format, ...)
        __attribute__((format(printf, 6, 7)));
    void printfColored(double x, double y, double alignX, double alignY, float r, float g, float b, float a,
                       const char* format, ...) __attribute__((format(printf, 10, 11)));
    // `text` in `textColor` over its shadow, `offset` units right and down in `shadowColor`.
    void drawShadowedText(double x, double y, double alignX, double alignY, double offset, const float shadowColor[4],
                          const float textColor[4], const char* text);
    void printfShadowed(double x, double y, double alignX, double alignY, double offset, const float shadowColor[4],
                        const float textColor[4], const char* format, ...) __attribute__((format(printf, 9, 10)));

    // Width of a text at scale 1, in drawing units.
    double textWidth(const char* text) const;

    unsigned int* texture = nullptr;
    Glyph glyphs[128];
    float color[4] = {1, 1, 1, 1};
    double scaleX = 1, scaleY = 1;

private:
    const Glyph& glyphOf(char c) const;
};

// Loads each font by name on its first request and keeps it until shutdown;
// one that cannot be loaded is reported once and stays null.
class FontManager {
public:
    static FontManager* instance();
    static void destroyInstance();
    // The name must outlive the registry: the map keeps the caller's pointer.
    Font* getFont(const char* name);
    FontManager() = default;
    ~FontManager();

    struct NameLess {
        bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
    };
    std::map<const char*, Font*, NameLess> fonts;
};

}  // namespace tumblast
