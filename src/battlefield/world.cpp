#include "battlefield/world.h"

#include <algorithm>

#include "framework/entity.h"
#include "framework/gl.h"
#include "framework/settings.h"

namespace tumblast {

World::World()
    : gravity(0.002 + 0.0004 * settings[SETTING_GRAVITY]),
      friction(0.00025 * settings[SETTING_FRICTION]),
      wind(0),
      slideState(SLIDE_SHOWN),
      slideProgress(0) {}

World::~World() {
    for (Entity* e : ownedList) delete e;
    allList.clear();
    typedList.clear();
    ownedList.clear();
    drawList.clear();
    updateList.clear();
    probeList.clear();
    solidList.clear();
    deadList.clear();
}

// Before the first entity with a lower key, so equal keys keep the order of adding.
void World::insertSorted(std::list<Entity*>& list, Entity* e, int (Entity::*key)()) {
    auto it = list.begin();
    while (it != list.end() && !((e->*key)() > ((*it)->*key)())) ++it;
    list.insert(it, e);
}

void World::add(Entity* e, bool owned) {
    allList.push_back(e);
    if (e->getType() != TYPE_NONE) typedList.push_back(e);
    if (owned) ownedList.push_back(e);
    e->world = this;
    if (e->isSolid()) solidList.push_back(e);
    if (e->getDrawDepth() >= 0) insertSorted(drawList, e, &Entity::getDrawDepth);
    if (e->getUpdateOrder() >= 0) insertSorted(updateList, e, &Entity::getUpdateOrder);
    if (e->getProbeOrder() >= 0) insertSorted(probeList, e, &Entity::getProbeOrder);
}

void World::remove(Entity* e) {
    allList.remove(e);
    if (e->getType() != TYPE_NONE) typedList.remove(e);
    e->world = nullptr;
    if (e->getDrawDepth() >= 0) drawList.remove(e);
    if (e->getUpdateOrder() >= 0) updateList.remove(e);
    if (e->getProbeOrder() >= 0) probeList.remove(e);
    if (e->isSolid()) solidList.remove(e);
    if (std::find(ownedList.begin(), ownedList.end(), e) != ownedList.end()) {
        delete e;
        ownedList.remove(e);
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

    // std::list iterators stay valid while entities are inserted during the pass.
    for (auto it = updateList.begin(); it != updateList.end(); ++it) {
        Entity* e = *it;
        if (slideState != SLIDE_SHOWN && e->getType() != TYPE_MENU) continue;
        if (!e->isAlive()) {
            deadList.push_back(e);
            continue;
        }
        e->update(dt);
        if (!e->isAlive()) deadList.push_back(e);
    }

    for (Entity* e : deadList) remove(e);
    deadList.clear();
}

void World::collide() {
    for (auto p = probeList.begin(); p != probeList.end(); ++p) {
        for (auto s = solidList.begin(); s != solidList.end(); ++s) {
            if ((*s)->hitTest((*p)->x, (*p)->y)) {
                (*s)->onCollision(*s, *p);
                (*p)->onCollision(*s, *p);
            }
        }
    }
}

void World::draw() {
    if (slideState == SLIDE_HIDDEN) return;
    for (Entity* e : drawList) {
        if (slideState != SLIDE_SHOWN) {
            float offset = static_cast<float>(slideProgress * 600 * e->getSlideFactor());
            glTranslatef(0, offset, 0);
            e->draw();
            glTranslatef(0, -offset, 0);
        } else {
            e->draw();
        }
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
    int n = 0;
    for (Entity* e : typedList)
        if (e->getType() == type) n++;
    return n;
}

std::list<Entity*> World::listType(int type) {
    std::list<Entity*> result;
    for (Entity* e : typedList)
        if (e->getType() == type) result.push_back(e);
    return result;
}

std::list<Entity*> World::listAll() { return allList; }

}  // namespace tumblast
