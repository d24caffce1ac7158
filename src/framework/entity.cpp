#include "framework/entity.h"

#include "platform/message_box.h"

namespace tumblast {

namespace {
std::uint64_t nextSerial = 1;
}

Entity::Entity(const EntityKeys& keys_) : serial(nextSerial++), keys(keys_) {}

Entity::~Entity() = default;

// Only reached by a kind that joins the update list without an update of its own.
void Entity::update(double) { showMessage("Ouch!"); }
void Entity::draw() {}
bool Entity::isAlive() { return true; }
void Entity::onCollision(Entity*, Entity*) {}
bool Entity::hitTest(double, double) { return false; }
bool Entity::isDamageable() { return false; }
void Entity::damage(double) {}
double Entity::getSlideFactor() { return 1.5; }

}  // namespace tumblast
