#include "battlefield/world.h"

#include <vector>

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
    for (Entity* e : owned) delete e;
}

World::Node World::join(Runs& runs, int key, Entity* e) {
    std::list<Entity*>& run = runs[key];
    return run.insert(run.end(), e);
}

std::list<Entity*> World::flatten(const Runs& runs) {
    std::list<Entity*> list;
    for (const auto& run : runs) list.insert(list.end(), run.second.begin(), run.second.end());
    return list;
}

bool World::add(Entity* e, bool own) {
    auto [at, fresh] = places.try_emplace(e);
    if (!fresh) return false;
    Place& p = at->second;
    p.all = all.insert(all.end(), e);
    if (e->getType() != TYPE_NONE) p.typed = join(byType, e->getType(), e);
    p.isOwned = own;
    if (own) p.owned = owned.insert(owned.end(), e);
    e->world = this;
    if (e->isSolid()) p.solid = solid.insert(solid.end(), e);
    if (e->getDrawDepth() >= 0) p.drawn = join(drawn, e->getDrawDepth(), e);
    if (e->getUpdateOrder() >= 0) p.updated = join(updated, e->getUpdateOrder(), e);
    if (e->getProbeOrder() >= 0) p.probed = join(probed, e->getProbeOrder(), e);
    return true;
}

// The lists that hold e are found by asking its answers again.
void World::remove(Entity* e) {
    auto at = places.find(e);
    if (at == places.end()) return;
    Place p = at->second;
    places.erase(at);
    all.erase(p.all);
    if (e->getType() != TYPE_NONE) byType[e->getType()].erase(p.typed);
    e->world = nullptr;
    if (e->getDrawDepth() >= 0) drawn[e->getDrawDepth()].erase(p.drawn);
    if (e->getUpdateOrder() >= 0) updated[e->getUpdateOrder()].erase(p.updated);
    if (e->getProbeOrder() >= 0) probed[e->getProbeOrder()].erase(p.probed);
    if (e->isSolid()) solid.erase(p.solid);
    if (p.isOwned) {
        delete e;
        owned.erase(p.owned);
    }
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

    // A run may grow, and runs may be made, during the pass: list and map
    // iterators stay valid through insertion.
    std::vector<Entity*> dead;
    for (auto& run : updated) {
        for (Entity* e : run.second) {
            if (slideState != SLIDE_SHOWN && e->getType() != TYPE_MENU) continue;
            if (e->isAlive()) {
                e->update(dt);
                if (e->isAlive()) continue;
            }
            dead.push_back(e);
        }
    }
    for (Entity* e : dead) remove(e);
}

void World::collide() {
    for (auto& run : probed) {
        for (Entity* p : run.second) {
            for (Entity* s : solid) {
                if (s->hitTest(p->x, p->y)) {
                    s->onCollision(s, p);
                    p->onCollision(s, p);
                }
            }
        }
    }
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
    return ofType == byType.end() ? 0 : static_cast<int>(ofType->second.size());
}

std::list<Entity*> World::listType(int type) {
    auto ofType = byType.find(type);
    return ofType == byType.end() ? std::list<Entity*>() : ofType->second;
}

}  // namespace tumblast
