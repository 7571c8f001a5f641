#include "gameplay/Entity.h"

// Stub: damage, death and movement are filled in next.

float MoveInfo::Ratio() const {
    return 0;
}
bool Entity::IsDead() const {
    return false;
}
void Entity::TakeDamage(float) {}
void Entity::AddMoveInfo(MoveInfo info) {
    moveInfoes.push_back(std::move(info));
}
void Entity::FixedUpdate() {}
void Entity::StepMovements(float) {}
