#pragma once
#include "framework/entity.h"

namespace tumblast {

// The counts of target mode at the top right: targets hit, shots fired and
// the accuracy. Never updated; it shows the counts the target match keeps.
class TargetBoard : public Entity {
public:
    // The counts are read at every draw; they outlive the board.
    TargetBoard(const int& hits, const int& shots);
    ~TargetBoard() override = default;

    void draw() override;
    double getSlideFactor() override;

    const int& hits;
    const int& shots;
};

}  // namespace tumblast
