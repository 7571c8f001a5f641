#pragma once

#include <any>
#include <functional>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

class Entity;
class AoEEntity;

using AoEOnEntityEnter = std::function<void(AoEEntity& area, Entity& entity)>;
using AoEOnEntityTick = std::function<void(AoEEntity& area)>;
using AoEOnEntityLeave = std::function<void(AoEEntity& area, Entity& entity)>;
using AoEOnDestroy = std::function<void(AoEEntity& area)>;

// An effect on every entity inside a trigger shape for a limited time. The physics layer
// reports each shape inside during a step (trigger enter on the step it arrives, trigger stay
// on every later one); the next step compares those entities with the previous step's and
// reports entries, leavings, a periodic tick and the area's end through the creator's
// callbacks. Template fields: "tick", "ticker", "duration" (seconds).
class AoEEntity : public engine::Component {
public:
    using EntityList = std::vector<engine::Handle<Entity>>;

    float tick = 0;
    float ticker = 0;
    float duration = 0;
    AoEOnEntityEnter onEntityEnter;
    AoEOnEntityTick onEntityTick;
    AoEOnEntityLeave onEntityLeave;
    AoEOnDestroy onDestroy;
    std::any data;  // free payload for the callbacks

    // The entities found inside at the last completed step (empty before the first). An entry
    // may have been destroyed since.
    const EntityList& CurrentEntities() const { return prevEntities; }
    // The area ignores that entity from now on: never listed, entered or left (one already
    // inside is dropped from the lists without a leave report).
    void AddException(Entity& entity);

    void Read(const engine::FieldReader& fields) override;
    // Each lists the entity of the shape's scene object (once per report) unless it is
    // excepted: together they report every shape inside once per step.
    void OnTriggerEnter(const engine::Contact& contact) override { Report(contact); }
    void OnTriggerStay(const engine::Contact& contact) override { Report(contact); }
    // The area step, before the step's contacts are reported: enter, leave, tick, swap the
    // lists, count down the duration. A failing callback is logged; the step goes on.
    void FixedUpdate() override;

    // One area step of `dt` seconds (FixedUpdate passes the physics step).
    void Step(float dt);

private:
    void Report(const engine::Contact& contact);
    // The parts of a step. ReportEach calls `report` for every entry of `list`, in order, that
    // is listed (exists, no exception) and not in `others`: the entering, then the leaving.
    void ReportEach(const EntityList& list, const EntityList& others,
                    const std::function<void(AoEEntity&, Entity&)>& report);
    void CountTick(float dt);
    void CountDown(float dt);
    bool IsException(const Entity* entity) const;
    void DropExceptions(EntityList& list) const;
    // The entry's entity, or null when it was destroyed or has become an exception.
    Entity* Listed(const engine::Handle<Entity>& entry) const;

    EntityList entities;
    EntityList prevEntities;
    EntityList exceptions;
    bool stepping = false;  // a step is walking the lists
};
