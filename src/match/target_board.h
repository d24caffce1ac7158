#pragma once
#include "framework/entity.h"

namespace tumblast {

// The counts of target mode at the top right: targets hit, shots fired and
// the accuracy. Never updated; the target match writes the counts.
class TargetBoard : public Entity {
public:
    TargetBoard();
    ~TargetBoard() override = default;

    void draw() override;
    double getSlideFactor() override;

    int hits = 0;
    int shots = 0;
};

}  // namespace tumblast
