#include "match/target_board.h"

#include "framework/font.h"

namespace tumblast {

TargetBoard::TargetBoard() : Entity({TYPE_NONE, -1, -1, 1}) {
    x = 790;
    y = 7;
}

double TargetBoard::getSlideFactor() { return -0.4; }

void TargetBoard::draw() {
    double accuracy = shots != 0 ? hits * 100 / static_cast<double>(shots) : 0;
    Font* wet = FontManager::instance()->getFont("wet");
    if (!wet) return;
    wet->setScale(0.4, 0.4);
    wet->printfColored(x + 1, y + 1, 1, 0, 0, 0, 0.4f, 0.6f, "Hits: %d", hits);
    wet->printfColored(x, y, 1, 0, 1, 1, 1, 0.6f, "Hits: %d", hits);
    wet->printfColored(x + 1, y + 18 + 1, 1, 0, 0, 0, 0.4f, 0.6f, "Shots fired: %d", shots);
    wet->printfColored(x, y + 18, 1, 0, 1, 1, 1, 0.6f, "Shots fired: %d", shots);
    wet->printfColored(x + 1, y + 36 + 1, 1, 0, 0, 0, 0.4f, 0.6f, "Accuracy: %.1lf%%", accuracy);
    wet->printfColored(x, y + 36, 1, 0, 1, 1, 1, 0.6f, "Accuracy: %.1lf%%", accuracy);
}

}  // namespace tumblast
