#pragma once
#include <list>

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
    static void insertSorted(std::list<Entity*>& list, Entity* e, int (Entity::*key)());
};

}  // namespace tumblast
