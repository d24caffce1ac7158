#pragma once

namespace tumblast {

// A bracket of firing powers, and whether it is a usable solution.
struct PowerInterval {
    bool found;
    double lo;
    double hi;
};

}  // namespace tumblast
