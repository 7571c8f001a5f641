#pragma once

#include <any>
#include <functional>

#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/SceneObject.h"

class Entity;
struct MoveInfo;

// The displacement of one movement step, given the movement and the step length in seconds.
using MoveInfoDelegate = std::function<engine::Vec3(MoveInfo& info, float step)>;

// One timed movement of an entity, applied once per physics step.
struct MoveInfo {
    MoveInfo(MoveInfoDelegate delegate, engine::Space moveSpace)
        : moveDelegate(std::move(delegate)), space(moveSpace) {}

    float elapsedTime = 0;
    float duration = 0;
    MoveInfoDelegate moveDelegate;
    engine::Space space = engine::Space::World;
    engine::Handle<Entity> target;  // set by Entity::AddMoveInfo
    std::any data;

    // elapsedTime / duration, at most 1.
    float Ratio() const;
};
