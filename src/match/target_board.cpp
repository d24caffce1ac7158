#include "match/target_board.h"

#include "battlefield/entity_type.h"
#include "framework/font.h"

namespace tumblast {

TargetBoard::TargetBoard(const int& hits_, const int& shots_) : Entity(BOARD_KEYS), hits(hits_), shots(shots_) {
    x = 790;
    y = 7;
}

double TargetBoard::getSlideFactor() { return -0.4; }

void TargetBoard::draw() {
    double accuracy = shots != 0 ? hits * 100 / static_cast<double>(shots) : 0;
    Font* wet = FontManager::instance()->getFont("wet");
    if (!wet) return;
    wet->setScale(0.4, 0.4);
    const float shadow[4] = {0, 0, 0.4f, 0.6f}, line[4] = {1, 1, 1, 0.6f};
    wet->printfShadowed(x, y, 1, 0, 1, shadow, line, "Hits: %d", hits);
    wet->printfShadowed(x, y + 18, 1, 0, 1, shadow, line, "Shots fired: %d", shots);
    wet->printfShadowed(x, y + 36, 1, 0, 1, shadow, line, "Accuracy: %.1lf%%", accuracy);
}

}  // namespace tumblast
