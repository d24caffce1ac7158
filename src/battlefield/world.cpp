#include "battlefield/world.h"

#include <vector>

#include "battlefield/entity_type.h"
#include "framework/entity.h"
#include "framework/gl.h"
#include "framework/screen_size.h"
#include "framework/settings.h"
#include "framework/sprite_batch.h"

namespace tumblast {

World::World()
    : gravity(0.002 + 0.0004 * settings[SETTING_GRAVITY]),
      friction(0.00025 * settings[SETTING_FRICTION]),
      wind(0),
      slideState(SLIDE_SHOWN),
      slideProgress(0) {}

World::~World() {
    // Taken out of every list first, so that nothing a destructor does finds a held entity half gone.
    std::list<Entity*> held;
    held.swap(all);
    solid.clear();
    byType.clear();
    drawn.clear();
    updated.clear();
    probed.clear();
    places.clear();
    bySerial.clear();
    doomed.clear();
    for (Entity* e : held) {
        e->world = nullptr;
        delete e;
    }
}

World::Spot World::join(std::list<Entity*>& list, Entity* e) { return {&list, list.insert(list.end(), e)}; }

World::Spot World::join(Runs& runs, int key, Entity* e) { return key < 0 ? Spot() : join(runs[key], e); }

bool World::add(Entity* e) {
    auto [at, fresh] = places.try_emplace(e);
    if (!fresh) return false;
    Place& p = at->second;
    p.all = join(all, e);
    if (e->getType() != TYPE_NONE) p.typed = join(byType, e->getType(), e);
    e->world = this;
    bySerial[e->serial] = e;
    if (e->isSolid()) p.solid = join(solid, e);
    p.drawn = join(drawn, e->getDrawDepth(), e);
    p.updated = join(updated, e->getUpdateOrder(), e);
    p.probed = join(probed, e->getProbeOrder(), e);
    return true;
}

// Marked by its World link, which a pass checks before it visits an entity:
// the list nodes a pass stands on stay until the sweep.
void World::remove(Entity* e) {
    if (!places.count(e) || !holds(e)) return;
    e->world = nullptr;
    doomed.push_back(e);
    sweep();
}

void World::sweep() {
    if (passes > 0) return;
    std::vector<Entity*> gone;
    gone.swap(doomed);
    for (Entity* e : gone) {
        auto at = places.find(e);
        Place& p = at->second;
        for (Spot* s : {&p.all, &p.typed, &p.drawn, &p.updated, &p.probed, &p.solid})
            if (s->list) s->list->erase(s->node);
        places.erase(at);
        bySerial.erase(e->serial);
        delete e;
    }
}

Entity* World::find(std::uint64_t serial) const {
    auto at = bySerial.find(serial);
    return at != bySerial.end() && holds(at->second) ? at->second : nullptr;
}

void World::update(double dt) {
    double b = 0.005 * dt;
    if (slideState == SLIDE_IN) {
        if (slideProgress - b <= 0) {
            slideProgress = 0;
            slideState = SLIDE_SHOWN;
        } else {
            slideProgress -= b;
        }
    } else if (slideState == SLIDE_OUT) {
        if (slideProgress + b >= 1) {
            slideProgress = 1;
            slideState = SLIDE_HIDDEN;
        } else {
            slideProgress += b;
        }
    }
    if (stepObserver) stepObserver(dt);
    // Nothing on the field moves while it is not fully shown.
    if (slideState != SLIDE_SHOWN) return;

    // A run may grow, and runs may be made, during the pass: list and map
    // iterators stay valid through insertion, and nothing is erased before the sweep.
    passes++;
    for (auto& run : updated) {
        for (Entity* e : run.second) {
            if (!holds(e)) continue;
            if (e->isAlive()) {
                e->update(dt);
                if (e->isAlive()) continue;
            }
            remove(e);
        }
    }
    passes--;
    sweep();
}

void World::collide() {
    passes++;
    for (auto& run : probed) {
        for (Entity* p : run.second) {
            for (Entity* s : solid) {
                if (!holds(p)) break;
                if (holds(s) && s->hitTest(p->x, p->y)) {
                    s->onCollision(s, p);
                    p->onCollision(s, p);
                }
            }
        }
    }
    passes--;
    sweep();
}

void World::draw() {
    if (slideState == SLIDE_HIDDEN) return;
    // What a drawer leaves in the shared batch goes out where its run of one
    // draw depth ends, before anything deeper or another slide offset.
    SpriteBatch& batch = sharedSpriteBatch();
    for (auto& run : drawn) {
        for (Entity* e : run.second) {
            if (slideState == SLIDE_SHOWN) {
                e->draw();
                continue;
            }
            float offset = static_cast<float>(slideProgress * SCREEN_HEIGHT * e->getSlideFactor());
            glTranslatef(0, offset, 0);
            e->draw();
            batch.flush();
            glTranslatef(0, -offset, 0);
        }
        batch.flush();
    }
}

void World::setSlideState(int state) {
    slideState = state;
    if (state == SLIDE_SHOWN) slideProgress = 0;
    if (state == SLIDE_HIDDEN) slideProgress = 1;
}

void World::toggleSlide() {
    if (slideState == SLIDE_HIDDEN || slideState == SLIDE_OUT)
        slideState = SLIDE_IN;
    else if (slideState == SLIDE_SHOWN || slideState == SLIDE_IN)
        slideState = SLIDE_OUT;
}

int World::countType(int type) {
    auto ofType = byType.find(type);
    if (ofType == byType.end()) return 0;
    int n = 0;
    for (Entity* e : ofType->second) n += holds(e);
    return n;
}

std::list<Entity*> World::listType(int type) {
    std::list<Entity*> list;
    auto ofType = byType.find(type);
    if (ofType == byType.end()) return list;
    for (Entity* e : ofType->second)
        if (holds(e)) list.push_back(e);
    return list;
}

}  // namespace tumblast
