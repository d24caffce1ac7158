#include "match/scoreboard.h"

#include "battlefield/entity_type.h"
#include "framework/font.h"
#include "match/player.h"

namespace tumblast {

Scoreboard::Scoreboard(double x_, double y_, Player** players_, int playerCount_)
    : Entity(BOARD_KEYS), players(players_), playerCount(playerCount_) {
    x = x_;
    y = y_;
}


// Leaves at the top while the field leaves at the bottom.
double Scoreboard::getSlideFactor() { return -0.4; }

void Scoreboard::draw() {
    Font* font = FontManager::instance()->getFont("wet");
    if (!font) return;
    font->setScale(0.4, 0.4);
    const float shadow[4] = {0, 0, 0, 0.4f};
    for (int i = 0; i < playerCount; i++) {
        const Player* p = players[i];
        const float line[4] = {0.3f + 0.7f * p->r, 0.3f + 0.7f * p->g, 0.3f + 0.7f * p->b, 0.6f};
        int left = static_cast<int>(x);
        int top = static_cast<int>(y + 18 * i);
        font->printfShadowed(left, top, 1, 0, 1, shadow, line, "%s: %d", p->name.c_str(), p->wins);
    }
}

}  // namespace tumblast
