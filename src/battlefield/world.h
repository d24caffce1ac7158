#pragma once
#include <functional>
#include <list>
#include <map>
#include <unordered_map>

#include "battlefield/entity_type.h"

namespace tumblast {

enum SlideState { SLIDE_SHOWN = 0, SLIDE_HIDDEN = 1, SLIDE_OUT = 2, SLIDE_IN = 3 };

// Holds the entities of one run of a match: orders, collides, updates, slides
// and draws them. When it ends it deletes those it owns and lets go of the rest.
class World final : public EntityHolder {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // False, and nothing changes, when this World already holds e.
    bool add(Entity* e, bool owned);
    void remove(Entity* e);
    // Takes out an entity that ends while held, without deleting it.
    void forget(Entity* e) override;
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

    // Where an entity stands in one list; a null list is one that does not hold it.
    struct Spot {
        std::list<Entity*>* list = nullptr;
        Node node;
    };
    // Where an entity stands in each list, found once when it is added.
    struct Place {
        Spot all, owned, solid, typed, drawn, updated, probed;
    };

    // Takes e out of every list that holds it; false when it held nothing.
    bool takeOut(Entity* e, bool& wasOwned);
    static Spot join(std::list<Entity*>& list, Entity* e);
    // Joins the run of key, or nothing when key is below 0.
    static Spot join(Runs& runs, int key, Entity* e);
    static std::list<Entity*> flatten(const Runs& runs);

    std::list<Entity*> all, owned, solid;
    Runs byType, drawn, updated, probed;
    std::unordered_map<Entity*, Place> places;
};

}  // namespace tumblast
