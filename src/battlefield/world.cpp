#include "battlefield/world.h"

#include <iterator>

#include "framework/entity.h"
#include "framework/gl.h"
#include "framework/settings.h"
#include "framework/sprite_batch.h"

namespace tumblast {

World::World()
    : gravity(0.002 + 0.0004 * settings[SETTING_GRAVITY]),
      friction(0.00025 * settings[SETTING_FRICTION]),
      wind(0),
      slideState(SLIDE_SHOWN),
      slideProgress(0),
      drawOrder{drawList, &Entity::getDrawDepth, {}},
      updateOrder{updateList, &Entity::getUpdateOrder, {}},
      probeOrder{probeList, &Entity::getProbeOrder, {}} {}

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

// Before the first entity with a lower key, so equal keys keep the order of
// adding: that is before the run of the highest key below this one.
World::Node World::insertSorted(Sorted& order, Entity* e) {
    int k = (e->*order.key)();
    auto notLower = order.firstOfKey.lower_bound(k);
    Node before = notLower == order.firstOfKey.begin() ? order.list.end() : std::prev(notLower)->second;
    Node node = order.list.insert(before, e);
    if (notLower == order.firstOfKey.end() || notLower->first != k) order.firstOfKey.emplace_hint(notLower, k, node);
    return node;
}

void World::eraseSorted(Sorted& order, Node node) {
    int k = ((*node)->*order.key)();
    auto run = order.firstOfKey.find(k);
    if (run != order.firstOfKey.end() && run->second == node) {
        Node next = std::next(node);
        if (next != order.list.end() && ((*next)->*order.key)() == k)
            run->second = next;
        else
            order.firstOfKey.erase(run);
    }
    order.list.erase(node);
}

void World::add(Entity* e, bool owned) {
    Place p{};
    p.all = allList.insert(allList.end(), e);
    int type = e->getType();
    p.isTyped = type != TYPE_NONE;
    if (p.isTyped) {
        p.typed = typedList.insert(typedList.end(), e);
        std::list<Entity*>& ofType = byType[type];
        p.ofType = ofType.insert(ofType.end(), e);
    }
    p.isOwned = owned;
    if (owned) p.owned = ownedList.insert(ownedList.end(), e);
    e->world = this;
    p.isSolid = e->isSolid();
    if (p.isSolid) p.solid = solidList.insert(solidList.end(), e);
    p.isDrawn = e->getDrawDepth() >= 0;
    if (p.isDrawn) p.drawn = insertSorted(drawOrder, e);
    p.isUpdated = e->getUpdateOrder() >= 0;
    if (p.isUpdated) p.updated = insertSorted(updateOrder, e);
    p.isProbed = e->getProbeOrder() >= 0;
    if (p.isProbed) p.probed = insertSorted(probeOrder, e);
    places.emplace(e, p);
}

void World::remove(Entity* e) {
    auto [first, last] = places.equal_range(e);
    bool owned = false;
    for (auto it = first; it != last; ++it) {
        Place& p = it->second;
        allList.erase(p.all);
        if (p.isTyped) {
            typedList.erase(p.typed);
            auto ofType = byType.find(e->getType());
            ofType->second.erase(p.ofType);
            if (ofType->second.empty()) byType.erase(ofType);
        }
        if (p.isDrawn) eraseSorted(drawOrder, p.drawn);
        if (p.isUpdated) eraseSorted(updateOrder, p.updated);
        if (p.isProbed) eraseSorted(probeOrder, p.probed);
        if (p.isSolid) solidList.erase(p.solid);
        if (p.isOwned) {
            ownedList.erase(p.owned);
            owned = true;
        }
    }
    places.erase(first, last);
    e->world = nullptr;
    if (owned) delete e;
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
    // What a drawer leaves in the shared batch goes out where its run of one
    // draw depth ends, before anything deeper or another slide offset.
    SpriteBatch& batch = sharedSpriteBatch();
    for (auto it = drawList.begin(); it != drawList.end(); ++it) {
        Entity* e = *it;
        if (slideState != SLIDE_SHOWN) {
            float offset = static_cast<float>(slideProgress * 600 * e->getSlideFactor());
            glTranslatef(0, offset, 0);
            e->draw();
            batch.flush();
            glTranslatef(0, -offset, 0);
        } else {
            e->draw();
            auto next = std::next(it);
            if (next == drawList.end() || (*next)->getDrawDepth() != e->getDrawDepth()) batch.flush();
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
    auto ofType = byType.find(type);
    return ofType == byType.end() ? 0 : static_cast<int>(ofType->second.size());
}

std::list<Entity*> World::listType(int type) {
    auto ofType = byType.find(type);
    return ofType == byType.end() ? std::list<Entity*>() : ofType->second;
}

std::list<Entity*> World::listAll() { return allList; }

}  // namespace tumblast
