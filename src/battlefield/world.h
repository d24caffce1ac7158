#pragma once
#include <functional>
#include <list>
#include <map>
#include <unordered_map>

namespace tumblast {

class Entity;

enum SlideState { SLIDE_SHOWN = 0, SLIDE_HIDDEN = 1, SLIDE_OUT = 2, SLIDE_IN = 3 };

// Holds the entities of one run of a match: orders, collides, updates, slides
// and draws them, and deletes those it owns.
class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // False, and nothing changes, when this World already holds e.
    bool add(Entity* e, bool owned);
    void remove(Entity* e);
    void collide();
    void update(double dt);
    void draw();
    void setSlideState(int state);
    void toggleSlide();
    int countType(int type);
    std::list<Entity*> listType(int type);

    // Read-only views, in the order of adding.
    const std::list<Entity*>& allList() const { return all; }
    const std::list<Entity*>& ownedList() const { return owned; }
    const std::list<Entity*>& solidList() const { return solid; }
    // Copies, highest key first.
    std::list<Entity*> drawList() const { return flatten(drawn); }
    std::list<Entity*> updateList() const { return flatten(updated); }
    std::list<Entity*> probeList() const { return flatten(probed); }

    double gravity;
    double friction;
    double wind;
    int slideState;
    double slideProgress;

private:
    using Node = std::list<Entity*>::iterator;
    // One run per key, each in the order of adding: walking the runs from the
    // highest key is the sorted order, and an entity added during the walk is
    // reached in the same pass exactly when its key is not above the current one.
    // Runs stay once made: the keys are a few constants.
    using Runs = std::map<int, std::list<Entity*>, std::greater<int>>;

    // Where an entity stands in each list that holds it.
    struct Place {
        Node all, owned, solid, typed, drawn, updated, probed;
        bool isOwned;
    };

    static Node join(Runs& runs, int key, Entity* e);
    static std::list<Entity*> flatten(const Runs& runs);

    std::list<Entity*> all, owned, solid;
    Runs byType, drawn, updated, probed;
    std::unordered_map<Entity*, Place> places;
};

}  // namespace tumblast
