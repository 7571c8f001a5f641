#pragma once

#include <memory>
#include <vector>

#include "framework/LockValue.h"
#include "gameplay/MoveInfo.h"
#include "gameplay_framework/Attributes.h"
#include "gameplay_framework/Tags.h"
#include "platform/engine/Component.h"

// Base of every entity (mobs, blocks, weapons, tools): it owns the entity's attributes, tags
// and lock sets, defines death and damage, and applies timed movements each physics step.
class Entity : public engine::Component {
public:
    AttributeSet attributeSet;
    TagContainer tagContainer;
    LockValue moveLock;
    LockValue controlLock;
    LockValue hasDebuff;

    // The final HP is 0 or less (NaN is not dead).
    bool IsDead() const;
    // Lowers the base HP by `damage` (capped by MaxHP; no lower bound; negative heals).
    virtual void TakeDamage(float damage);
    // Sets the movement's target to this entity and appends it.
    void AddMoveInfo(MoveInfo info);

    // The movement step. Most entities never get a movement: the physics step visits an
    // entity only from its first AddMoveInfo on (a subclass with a FixedUpdate of its own is
    // visited from the start).
    void FixedUpdate() override;
    static constexpr auto FixedUpdateOnDemand = &Entity::FixedUpdate;
    // One movement step of `step` seconds (FixedUpdate passes the physics step).
    void StepMovements(float step);

private:
    // Held by pointer so that a delegate that adds a movement while the step runs cannot move
    // the entry being applied.
    std::vector<std::unique_ptr<MoveInfo>> moveInfoes;
};
