#pragma once
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <unordered_map>
#include <vector>

#include "battlefield/entity_type.h"

namespace tumblast {

enum SlideState { SLIDE_SHOWN = 0, SLIDE_HIDDEN = 1, SLIDE_OUT = 2, SLIDE_IN = 3 };

// Holds the entities of one run of a match: orders, collides, updates, slides
// and draws them. It owns every entity it holds: one that dies or is removed
// is deleted, and when the World ends it deletes all it still holds.
class World final {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // Takes e over. False, and nothing changes, when this World already holds e.
    bool add(Entity* e);
    // Takes e out and deletes it. During a pass e is only marked: the pass
    // passes over it from then on, and it goes when the pass ends.
    void remove(Entity* e);
    void collide();
    void update(double dt);
    void draw();
    void setSlideState(int state);
    void toggleSlide();
    int countType(int type);
    std::list<Entity*> listType(int type);
    // The entity a handle links to while this World holds it, else null.
    template <class T>
    T* find(Handle<T> h) const {
        return static_cast<T*>(find(h.serial));
    }

    // Told of every update pass once the slide has stepped, before anything on
    // the field moves: a way to watch the World step by step from outside.
    std::function<void(double dt)> stepObserver;

    double gravity;
    double friction;
    double wind;
    int slideState;
    double slideProgress;

private:
    // Reads the lists from outside (tests/support).
    friend struct WorldViews;

    using Node = std::list<Entity*>::iterator;
    // One run per key, each in the order of adding: walking the runs from the
    // highest key is the sorted order, and an entity added during the walk is
    // reached in the same pass exactly when its key is not above the current one.
    // Runs stay once made: the keys are a few constants.
    using Runs = std::map<int, std::list<Entity*>, std::greater<int>>;

    // Where an entity stands in one list; a null list is one that does not hold it.
    struct Spot {
        std::list<Entity*>* list = nullptr;
        Node node;
    };
    // Where an entity stands in each list, found once when it is added.
    struct Place {
        Spot all, solid, typed, drawn, updated, probed;
    };

    Entity* find(std::uint64_t serial) const;
    // Whether e is held and not marked to go.
    bool holds(const Entity* e) const { return e->world == this; }
    // Deletes what was marked to go, once no pass is under way.
    void sweep();
    static Spot join(std::list<Entity*>& list, Entity* e);
    // Joins the run of key, or nothing when key is below 0.
    static Spot join(Runs& runs, int key, Entity* e);

    std::list<Entity*> all, solid;
    Runs byType, drawn, updated, probed;
    std::unordered_map<Entity*, Place> places;
    std::unordered_map<std::uint64_t, Entity*> bySerial;
    std::vector<Entity*> doomed;  // marked to go, in the order marked
    int passes = 0;               // passes under way
};

}  // namespace tumblast
