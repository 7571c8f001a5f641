#pragma once

#include "platform/engine/Math.h"

namespace engine {

class SceneObject;
class Component;

// What a component learns about a physics contact. The pointers are valid for the duration of
// the callback (destruction waits for the end of the frame).
struct Contact {
    SceneObject* other = nullptr;        // the other scene object
    Component* otherCollider = nullptr;  // the other object's collider component
    Component* ownCollider = nullptr;    // this object's collider component that touched
    Vec2 point;                          // a world point of the contact (collisions)
    Vec2 normal;                         // from this object towards the other (collisions)
    Vec2 relativeVelocity;               // other's velocity minus this one's (collisions)
};

}  // namespace engine
