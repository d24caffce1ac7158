/*
 * Builds one StaticText from the given text, spacing, scale and RGBA colour, then hands it to the
 * page with its appear and disappear transitions.
 */
#include "frontend/text_line.h"

#include "menu/menu.h"
#include "menu/static_text.h"

namespace tumblast {

void addTextLine(Menu* page, const char* text, double before, double after, double scale, float r, float g, float b,
                 float a, MenuTransition appear, MenuTransition disappear) {
    StaticText* line = new StaticText(text, before, after);
    line->scale = scale;
    line->textColor[0] = r;
    line->textColor[1] = g;
    line->textColor[2] = b;
    line->textColor[3] = a;
    page->addOption(line, appear, disappear);
}

}  // namespace tumblast
