#pragma once
#include <string>

#include "menu/static_text.h"

namespace tumblast {

// A line that is never highlighted, in its own scale and colour, for the caller to add to a page.
StaticText* makeTextLine(const std::string& text, double before, double after, double scale, float r, float g, float b,
                         float a);

}  // namespace tumblast
