#include "gameplay/Entity.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"

float MoveInfo::Ratio() const {
    // Also covers a duration of 0: the movement is complete on its only application.
    if (!(elapsedTime < duration)) return 1;
    return elapsedTime / duration;
}

bool Entity::IsDead() const {
    // Reading an attribute creates it on first use; that is bookkeeping, not a change of state.
    const float hp = const_cast<AttributeSet&>(attributeSet).HP().Finalvalue();
    return hp <= 0;  // false for NaN
}

void Entity::TakeDamage(float damage) {
    AttributeValue& hp = attributeSet.HP();
    hp.SetBaseValue(hp.BaseValue() - damage);
}

void Entity::AddMoveInfo(MoveInfo info) {
    info.target = this;
    moveInfoes.push_back(std::make_unique<MoveInfo>(std::move(info)));
    TakePart(FixedUpdatePass);
}

void Entity::FixedUpdate() {
    // Most entities move by physics alone: nothing to step on most of their steps.
    if (!moveInfoes.empty()) StepMovements(engine::Time::FixedDeltaTime);
}

void Entity::StepMovements(float step) {
    // Newest first; movements added by a delegate during the step start with the next one.
    for (std::size_t i = moveInfoes.size(); i-- > 0;) {
        MoveInfo& info = *moveInfoes[i];
        // A finished movement leaves the list, but is applied one last time in this step.
        const bool finished = info.elapsedTime >= info.duration;
        info.elapsedTime += step;
        const engine::Vec3 delta = info.moveDelegate ? info.moveDelegate(info, step) : engine::Vec3{};
        Owner().Translate(delta, info.space);
        if (finished) moveInfoes.erase(moveInfoes.begin() + static_cast<std::ptrdiff_t>(i));
    }
}
