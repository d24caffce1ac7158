#pragma once
#include <cstdint>
#include <deque>

namespace tumblast {

// Counts the frames drawn during the last second.
class FpsCounter {
public:
    void frame();
    int fps();
    void reset();

private:
    std::deque<int64_t> frames;
};

}  // namespace tumblast
