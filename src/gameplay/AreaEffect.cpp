#include "gameplay/AreaEffect.h"

#include <algorithm>
#include <exception>

#include "gameplay/Entity.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Template.h"
#include "platform/engine/Time.h"

namespace {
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
    if (!IsException(&entity)) exceptions.emplace_back(&entity);
}

void AoEEntity::Report(const engine::Contact& contact) {
    if (!contact.other) return;
    Entity* entity = contact.other->GetComponent<Entity>();
    if (entity && !IsException(entity)) entities.emplace_back(entity);
}

void AoEEntity::FixedUpdate() {
    Step(engine::Time::FixedDeltaTime);
}

template <class Fn>
void AoEEntity::Guarded(Fn&& callback) {
    try {
        callback();
    } catch (const std::exception& e) {
        engine::Log::Exception(e);
    } catch (...) {
        engine::Log::Exception("AoEEntity: a callback threw an unknown exception");
    }
}

void AoEEntity::Step(float dt) {
    if (onEntityEnter) {
        for (std::size_t i = 0; i < entities.size(); ++i) {
            Entity* entity = entities[i].Get();
            if (entity && !Holds(prevEntities, entity)) Guarded([&] { onEntityEnter(*this, *entity); });
        }
    }
    if (onEntityLeave) {
        // Entities destroyed while inside are not reported as leaving.
        for (std::size_t i = 0; i < prevEntities.size(); ++i) {
            Entity* entity = prevEntities[i].Get();
            if (entity && !Holds(entities, entity)) Guarded([&] { onEntityLeave(*this, *entity); });
        }
    }
    if (onEntityTick) {
        ticker += dt;
        if (ticker >= tick) {
            ticker -= tick;
            Guarded([&] { onEntityTick(*this); });
        }
    }
    std::swap(entities, prevEntities);
    entities.clear();
    duration -= dt;
    if (duration <= 0) {
        engine::Destroy(Owner());
        if (onDestroy) Guarded([&] { onDestroy(*this); });
    }
}
