/*
 * Folds each byte into the running hash: xor it in, then multiply by the FNV prime; an empty input
 * leaves the value unchanged.
 */
#include "framework/look.h"

namespace tumblast {

Look& Look::add(const void* data, size_t size) {
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; i++) {
        value ^= bytes[i];
        value *= 1099511628211ull;
    }
    return *this;
}

}  // namespace tumblast
