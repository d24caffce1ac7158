#pragma once

namespace tumblast {

// The transform of an entry while its page appears or disappears.
enum MenuTransitionKind {
    TRANSITION_NONE = 0,  // 1 and any unknown kind draw without a transform too
    TRANSITION_SLIDE_LEFT = 2,
    TRANSITION_SLIDE_RIGHT = 3,
    TRANSITION_SLIDE_TOP = 4,
    TRANSITION_SLIDE_BOTTOM = 5,
    TRANSITION_ZOOM = 6,
    TRANSITION_SPIN_ZOOM = 7,
};

// Times in centiseconds from the moment the page starts to appear (or disappear).
struct MenuTransition {
    double start;
    double length;
    int kind;
};

}  // namespace tumblast
