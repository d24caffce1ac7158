#pragma once
#include "match/switch_control.h"

namespace tumblast {

// A switch on the mouse buttons that were held when it was captured; any one
// of them counts.
class MouseControl : public SwitchControl {
public:
    explicit MouseControl(int buttonMask);
    bool isDown() override;

    int buttonMask;
};

}  // namespace tumblast
