#pragma once
#include "match/switch_control.h"

namespace tumblast {

// A switch on one button of one joystick.
class JoyControl : public SwitchControl {
public:
    JoyControl(int stick, int button);
    bool isDown() override;

    int stick;
    int button;
};

}  // namespace tumblast
