#pragma once
#include "match/switch_control.h"

namespace tumblast {

// A switch on one keyboard key.
class KeyControl : public SwitchControl {
public:
    explicit KeyControl(int scancode);
    bool isDown() override;

    int scancode;
};

}  // namespace tumblast
