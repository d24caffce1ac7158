/*
 * Builds a StaticText on the heap and sets its scale and RGBA text colour; the caller owns it
 * until a page takes it.
 */
#include "menu/text_line.h"

namespace tumblast {

StaticText* makeTextLine(const std::string& text, double before, double after, double scale, float r, float g, float b,
                         float a) {
    StaticText* line = new StaticText(text.c_str(), before, after);
    line->scale = scale;
    line->textColor[0] = r;
    line->textColor[1] = g;
    line->textColor[2] = b;
    line->textColor[3] = a;
    return line;
}

}  // namespace tumblast
