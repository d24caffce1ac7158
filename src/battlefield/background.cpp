#include "battlefield/background.h"

#include "battlefield/cloud.h"
#include "battlefield/entity_type.h"
#include "battlefield/theme.h"
#include "battlefield/world.h"
#include "framework/random.h"
#include "framework/sprite.h"

namespace tumblast {

Background::Background(Theme* theme_) : Entity(BACKGROUND_KEYS), theme(theme_) {}

double Background::getSlideFactor() { return 1.0; }

// The chance of a new cloud grows as the clouds present drift left of x = 250.
// It counts per call, whatever the step.
void Background::update(double) {
    if (!world) return;
    int n = 0;
    double sum = 0;
    for (Entity* cloud : world->listType(TYPE_CLOUD)) {
        n++;
        sum += (250 - cloud->x) / 2500;
    }
    float r = randomFloat(0, 1);
    if (n == 0 || theme->cloudsCount < 1) return;
    double p = sum * theme->cloudsOnScreen / n;
    if (r < p) world->add(new Cloud(theme, randomInt(0, theme->cloudsCount - 1), true));
}

void Background::draw() {
    if (theme->background) theme->background->draw(static_cast<int>(x), static_cast<int>(y));
}

}  // namespace tumblast
