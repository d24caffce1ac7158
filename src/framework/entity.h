#pragma once
#include <cstdint>

namespace tumblast {

class World;

// No kind, no order: kept out of the World's lists for it.
const int TYPE_NONE = -1;

// What a World files an entity under, fixed when the entity is made: its kind,
// its three orders (0 or more joins that list at that key, -1 stays out) and
// whether it is solid.
struct EntityKeys {
    int type = TYPE_NONE;
    int probeOrder = -1;
    int updateOrder = -1;
    int drawDepth = -1;
    bool solid = false;
};

// Base of everything a World holds. The World that holds an entity owns it.
class Entity {
public:
    explicit Entity(const EntityKeys& keys = {});
    Entity(const Entity&) = delete;
    Entity& operator=(const Entity&) = delete;
    int getType() const { return keys.type; }
    int getProbeOrder() const { return keys.probeOrder; }
    int getUpdateOrder() const { return keys.updateOrder; }
    int getDrawDepth() const { return keys.drawDepth; }
    bool isSolid() const { return keys.solid; }
    virtual void update(double dt);
    virtual void draw();
    virtual bool isAlive();
    virtual void onCollision(Entity* solid, Entity* probe);
    virtual bool hitTest(double x, double y);
    virtual bool isDamageable();
    virtual void damage(double amount);
    virtual double getSlideFactor();
    virtual ~Entity();

    World* world = nullptr;
    double x = 0;
    double y = 0;
    // Never given twice in a run of the program, so a link kept by its number
    // (Handle) never finds another entity.
    const std::uint64_t serial;

private:
    const EntityKeys keys;
};

// A link to an entity that cannot outlive it: the World resolves it to the
// entity while it holds it, and to null from then on.
template <class T>
struct Handle {
    std::uint64_t serial = 0;  // 0 links to nothing
    bool operator==(const Handle& other) const { return serial == other.serial; }
    bool operator!=(const Handle& other) const { return serial != other.serial; }
};

template <class T>
Handle<T> handleTo(const T* e) {
    return Handle<T>{e ? e->serial : 0};
}

}  // namespace tumblast
