#include "gameplay/AreaEffect.h"

#include <algorithm>
#include <string_view>

#include "gameplay/Entity.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Guarded.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Template.h"
#include "platform/engine/Time.h"

namespace {
constexpr std::string_view CallbackFailed = "AoEEntity: a callback failed";

bool Holds(const AoEEntity::EntityList& list, const Entity* entity) {
    return std::any_of(list.begin(), list.end(),
                       [entity](const engine::Handle<Entity>& h) { return h.Get() == entity; });
}
}  // namespace

void AoEEntity::Read(const engine::FieldReader& fields) {
    tick = fields.Float("tick");
    ticker = fields.Float("ticker");
    duration = fields.Float("duration");
}

bool AoEEntity::IsException(const Entity* entity) const {
    return Holds(exceptions, entity);
}

void AoEEntity::AddException(Entity& entity) {
    if (IsException(&entity)) return;
    exceptions.emplace_back(&entity);
    // Already listed: it leaves the lists without a leave report. A step in progress walks
    // them by index, so it skips the entity instead and drops it when it swaps the lists.
    if (stepping) return;
    DropExceptions(entities);
    DropExceptions(prevEntities);
}

void AoEEntity::DropExceptions(EntityList& list) const {
    std::erase_if(list, [this](const engine::Handle<Entity>& h) { return h.Get() && IsException(h.Get()); });
}

void AoEEntity::Report(const engine::Contact& contact) {
    if (!contact.other) return;
    Entity* entity = contact.other->GetComponent<Entity>();
    if (entity && !IsException(entity)) entities.emplace_back(entity);
}

void AoEEntity::FixedUpdate() {
    Step(engine::Time::FixedDeltaTime);
}

void AoEEntity::Step(float dt) {
    stepping = true;
    // Each callback is called through a copy, so that one that replaces itself (or another)
    // does not free the function that is running; a replacement counts from the next step.
    ReportEach(entities, prevEntities, AoEOnEntityEnter(onEntityEnter));
    // Entities destroyed while inside are not listed, so they are not reported as leaving.
    ReportEach(prevEntities, entities, AoEOnEntityLeave(onEntityLeave));
    CountTick(dt);
    std::swap(entities, prevEntities);
    entities.clear();
    DropExceptions(prevEntities);
    stepping = false;
    CountDown(dt);
}

void AoEEntity::ReportEach(const EntityList& list, const EntityList& others,
                           const std::function<void(AoEEntity&, Entity&)>& report) {
    if (!report) return;
    for (std::size_t i = 0; i < list.size(); ++i) {
        Entity* entity = Listed(list[i]);
        if (entity && !Holds(others, entity))
            engine::Guarded(CallbackFailed, [&] { report(*this, *entity); });
    }
}

void AoEEntity::CountTick(float dt) {
    const AoEOnEntityTick onTick = onEntityTick;
    if (!onTick) return;
    ticker += dt;
    if (ticker < tick) return;
    ticker -= tick;  // at most one tick per step
    engine::Guarded(CallbackFailed, [&] { onTick(*this); });
}

void AoEEntity::CountDown(float dt) {
    duration -= dt;
    if (duration > 0) return;
    // Destroyed first (at the end of the frame), then told.
    engine::Destroy(Owner());
    if (const AoEOnDestroy end = onDestroy) engine::Guarded(CallbackFailed, [&] { end(*this); });
}

Entity* AoEEntity::Listed(const engine::Handle<Entity>& entry) const {
    Entity* entity = entry.Get();
    return entity && !IsException(entity) ? entity : nullptr;
}
