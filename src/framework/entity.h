#pragma once

namespace tumblast {

class World;

enum EntityType {
    TYPE_NONE = -1,
    TYPE_TANK = 1,
    TYPE_BULLET = 2,
    TYPE_TERRAIN = 3,
    TYPE_EXPLOSION = 4,
    TYPE_SHIELD = 5,
    TYPE_TRAIL = 6,
    TYPE_TARGET = 7,
    TYPE_CLOUD = 8,
    TYPE_BACKGROUND = 254,
    TYPE_MENU = 255,
};

// Base of everything a World holds, and of menus. The order answers must be
// constants: the World asks them again when it takes an entity out.
class Entity {
public:
    Entity() = default;
    virtual int getType();
    virtual int getProbeOrder();
    virtual int getUpdateOrder();
    virtual int getDrawDepth();
    virtual void update(double dt);
    virtual void draw();
    virtual bool isAlive();
    virtual void onCollision(Entity* solid, Entity* probe);
    virtual bool isSolid();
    virtual bool hitTest(double x, double y);
    virtual bool isDamageable();
    virtual void damage(double amount);
    virtual double getSlideFactor();
    virtual ~Entity() = default;

    World* world = nullptr;
    double x = 0;
    double y = 0;
};

}  // namespace tumblast
