/*
 * Draws one line per player, name and wins, downward from the board's top-right corner. It reads
 * the match's player array afresh at each draw, so a new order or a new win shows at once.
 */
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
    const Font* font = FontManager::instance()->getFont("wet");
    if (!font) return;
    const float shadow[4] = {0, 0, 0, 0.4f};
    const TextStyle board = TextStyle().scaled(0.4).aligned(1, 0).shadowed(1, shadow);
    for (int i = 0; i < playerCount; i++) {
        const Player* p = players[i];
        // Each colour channel is lifted towards white: 0 becomes 0.3 and 1 stays 1, so even a
        // black player's line is drawn grey.
        const TextStyle line = board.colored(0.3f + 0.7f * p->r, 0.3f + 0.7f * p->g, 0.3f + 0.7f * p->b, 0.6f);
        int left = static_cast<int>(x);
        int top = static_cast<int>(y + 18 * i);
        font->printf(left, top, line, "%s: %d", p->name.c_str(), p->wins);
    }
}

}  // namespace tumblast
