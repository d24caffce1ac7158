#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace tumblast {

// Folds everything a picture is drawn from into one number (FNV-1a), so that a
// screen can tell whether its next frame would show anything new.
class Look {
public:
    Look& add(const void* data, size_t size);
    Look& add(const std::string& text) { return add(text.data(), text.size()); }
    template <typename T>
    Look& add(const T& value) {
        return add(&value, sizeof value);
    }

    uint64_t value = 14695981039346656037ull;
};

}  // namespace tumblast
