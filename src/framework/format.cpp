/*
 * Formats into a std::string in two passes: one vsnprintf measures the text, and a second writes
 * it into a string of that size.
 */
#include "framework/format.h"

#include <cstdarg>
#include <cstdio>

namespace tumblast {

std::string format(const char* text, ...) {
    va_list args;
    va_start(args, text);
    va_list again;
    // One vsnprintf uses up a va_list, so the second pass needs its own copy.
    va_copy(again, args);
    int length = std::vsnprintf(nullptr, 0, text, args);
    va_end(args);
    // A negative length, from a formatting error, gives an empty string.
    std::string result(length > 0 ? length : 0, '\0');
    if (length > 0) std::vsnprintf(&result[0], length + 1, text, again);
    va_end(again);
    return result;
}

}  // namespace tumblast
