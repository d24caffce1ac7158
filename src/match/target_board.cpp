/*
 * Draws target mode's hit count, shot count and accuracy at the top right. It reads the counts by
 * reference at each draw, so it needs no updates of its own.
 */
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
    // With no shots yet the accuracy is 0; 3 hits in 4 shots shows 75.0.
    double accuracy = shots != 0 ? hits * 100 / static_cast<double>(shots) : 0;
    const Font* wet = FontManager::instance()->getFont("wet");
    if (!wet) return;
    const float shadow[4] = {0, 0, 0.4f, 0.6f};
    const TextStyle line = TextStyle().scaled(0.4).colored(1, 1, 1, 0.6f).aligned(1, 0).shadowed(1, shadow);
    wet->printf(x, y, line, "Hits: %d", hits);
    wet->printf(x, y + 18, line, "Shots fired: %d", shots);
    wet->printf(x, y + 36, line, "Accuracy: %.1lf%%", accuracy);
}

}  // namespace tumblast
