#pragma once
#include <string>

namespace tumblast {

// printf into a string of whatever length the text takes.
std::string format(const char* text, ...) __attribute__((format(printf, 1, 2)));

}  // namespace tumblast
