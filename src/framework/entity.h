#pragma once

namespace tumblast {

class Entity;
class World;

// Whatever holds entities: told of one that ends while it is held.
class EntityHolder {
public:
    virtual void forget(Entity* e) = 0;

protected:
    ~EntityHolder() = default;
};

// No kind, no order: kept out of the World's lists for it.
const int TYPE_NONE = -1;

// What a World files an entity under, fixed when the entity is made: its kind
// and its three orders (0 or more joins that list at that key, -1 stays out).
struct EntityKeys {
    int type = TYPE_NONE;
    int probeOrder = -1;
    int updateOrder = -1;
    int drawDepth = -1;
};

// Base of everything a World holds.
class Entity {
public:
    explicit Entity(const EntityKeys& keys = {});
    int getType() const { return keys.type; }
    int getProbeOrder() const { return keys.probeOrder; }
    int getUpdateOrder() const { return keys.updateOrder; }
    int getDrawDepth() const { return keys.drawDepth; }
    virtual void update(double dt);
    virtual void draw();
    virtual bool isAlive();
    virtual void onCollision(Entity* solid, Entity* probe);
    virtual bool isSolid();
    virtual bool hitTest(double x, double y);
    virtual bool isDamageable();
    virtual void damage(double amount);
    virtual double getSlideFactor();
    // Leaves its holder first.
    virtual ~Entity();
    // Set by the holder as it takes the entity in and lets it go.
    void setHolder(EntityHolder* h) { holder = h; }

    World* world = nullptr;
    double x = 0;
    double y = 0;

private:
    const EntityKeys keys;
    EntityHolder* holder = nullptr;
};

}  // namespace tumblast
