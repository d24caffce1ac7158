#pragma once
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

    void add(Entity* e, bool owned);
    void remove(Entity* e);
    void collide();
    void update(double dt);
    void draw();
    void setSlideState(int state);
    void toggleSlide();
    int countType(int type);
    std::list<Entity*> listType(int type);
    std::list<Entity*> listAll();

    std::list<Entity*> allList;
    std::list<Entity*> typedList;
    std::list<Entity*> ownedList;
    std::list<Entity*> drawList;
    std::list<Entity*> updateList;
    std::list<Entity*> probeList;
    std::list<Entity*> solidList;
    std::list<Entity*> deadList;
    double gravity;
    double friction;
    double wind;
    int slideState;
    double slideProgress;

private:
    using Node = std::list<Entity*>::iterator;

    // A list in descending order of a key, with the first element of each run
    // of equal keys, so an insertion or removal never walks the list.
    struct Sorted {
        std::list<Entity*>& list;
        int (Entity::*key)();
        std::map<int, Node> firstOfKey;
    };

    // Where one adding of an entity stands in each list.
    struct Place {
        Node all, typed, owned, drawn, updated, probed, solid, ofType;
        bool isTyped, isOwned, isDrawn, isUpdated, isProbed, isSolid;
    };

    static Node insertSorted(Sorted& order, Entity* e);
    static void eraseSorted(Sorted& order, Node node);

    Sorted drawOrder, updateOrder, probeOrder;
    std::unordered_multimap<Entity*, Place> places;
    std::map<int, std::list<Entity*>> byType;  // typedList split by type, each in the order of adding
};

}  // namespace tumblast
