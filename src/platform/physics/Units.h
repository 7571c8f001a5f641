#pragma once

#include <box2d/box2d.h>

#include "platform/engine/Math.h"

// Conversions between the engine's units (degrees, engine vectors) and Box2D's (radians).
namespace physics::units {

constexpr float DegreesToRadians = 3.14159265358979f / 180.0f;
constexpr float RadiansToDegrees = 180.0f / 3.14159265358979f;
// The smallest half extent or radius a shape gets, so that a collider scaled to nothing still
// has an area (Box2D divides by it).
constexpr float MinExtent = 0.001f;

inline b2Vec2 ToB2(engine::Vec2 v) {
    return {v.x, v.y};
}
inline engine::Vec2 FromB2(const b2Vec2& v) {
    return {v.x, v.y};
}

}  // namespace physics::units
