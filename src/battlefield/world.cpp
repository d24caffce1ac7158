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
    for (Entity* e : all) {
        e->world = nullptr;
        e->setHolder(nullptr);
    }
    for (Entity* e : owned) delete e;
}

World::Spot World::join(std::list<Entity*>& list, Entity* e) { return {&list, list.insert(list.end(), e)}; }

World::Spot World::join(Runs& runs, int key, Entity* e) { return key < 0 ? Spot() : join(runs[key], e); }

std::list<Entity*> World::flatten(const Runs& runs) {
    std::list<Entity*> list;
    for (const auto& run : runs) list.insert(list.end(), run.second.begin(), run.second.end());
    return list;
}

bool World::add(Entity* e, bool own) {
    auto [at, fresh] = places.try_emplace(e);
    if (!fresh) return false;
    Place& p = at->second;
    p.all = join(all, e);
    if (e->getType() != TYPE_NONE) p.typed = join(byType, e->getType(), e);
    if (own) p.owned = join(owned, e);
    e->world = this;
    e->setHolder(this);
    if (e->isSolid()) p.solid = join(solid, e);
    p.drawn = join(drawn, e->getDrawDepth(), e);
    p.updated = join(updated, e->getUpdateOrder(), e);
    p.probed = join(probed, e->getProbeOrder(), e);
    return true;
}

// Taken out of the lists it was put in when added.
bool World::takeOut(Entity* e, bool& wasOwned) {
    auto at = places.find(e);
    if (at == places.end()) return false;
    Place p = at->second;
    places.erase(at);
    e->world = nullptr;
    e->setHolder(nullptr);
    for (Spot* s : {&p.all, &p.typed, &p.drawn, &p.updated, &p.probed, &p.solid, &p.owned})
        if (s->list) s->list->erase(s->node);
    wasOwned = p.owned.list != nullptr;
    return true;
}

void World::remove(Entity* e) {
    bool wasOwned = false;
    if (takeOut(e, wasOwned) && wasOwned) delete e;
}

void World::forget(Entity* e) {
    bool wasOwned = false;
    takeOut(e, wasOwned);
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
