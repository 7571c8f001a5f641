#pragma once

#include <box2d/b2_body.h>
#include <box2d/b2_math.h>

#include <cstddef>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/physics/Placement.h"

namespace physics {

class World;

// How a body moves: under forces and gravity, only where the code moves it (a transform change
// or a velocity), or not at all.
enum class BodyType { Dynamic, Kinematic, Static };

// Makes its scene object (and the colliders on it and on its children without a body of their
// own) one rigid body of the physics world. A body that moves (dynamic, or kinematic with a
// velocity) writes its pose back to the scene object after every physics step; moving the
// scene object in code moves the body before the next step (a jump: velocity is kept). A
// disabled body, or one on an inactive object, leaves the simulation with its colliders.
//
// Authored fields: "bodyType" ("Dynamic", "Kinematic" or "Static"), "gravityScale", "mass",
// "linearDrag", "angularDrag", "fixedRotation", "continuous", "sleepingAllowed", "velocity"
// ([x, y]) and "angularVelocity" (degrees per second).
//
// A continuous body is checked along its path between two steps, for fast bodies that would
// otherwise pass through thin shapes: a dynamic body's solid shapes stop at what they would
// have crossed, and the triggers it carries report the shapes they crossed (trigger enter,
// nearest first). A move longer than MaxSweep in one step counts as a jump, not a path.
class Rigidbody2D final : public engine::Component {
public:
    void Read(const engine::FieldReader& fields) override;
    void Awake() override;
    void OnDestroy() override;

    BodyType Type() const { return type; }
    void SetType(BodyType value);

    // World units per second. Setting it on a static body does nothing.
    engine::Vec2 Velocity() const;
    void SetVelocity(engine::Vec2 value);
    // Degrees per second, counter-clockwise.
    float AngularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);

    float GravityScale() const { return gravityScale; }
    void SetGravityScale(float value);
    // The body's mass; the colliders' shapes only distribute it (rotational inertia).
    float Mass() const { return mass; }
    void SetMass(float value);
    bool FixedRotation() const { return fixedRotation; }
    void SetFixedRotation(bool value);
    float LinearDrag() const { return linearDrag; }
    void SetLinearDrag(float value);
    float AngularDrag() const { return angularDrag; }
    void SetAngularDrag(float value);
    bool Continuous() const { return continuous; }
    void SetContinuous(bool value);
    static constexpr float MaxSweep = 2.0f;

    void AddForce(engine::Vec2 force);
    void AddImpulse(engine::Vec2 impulse);

    // The body's world position as the physics world has it (after the last step or move).
    engine::Vec2 Position() const;
    // False once the body has come to rest and the world stopped simulating it.
    bool IsAwake() const;

private:
    friend class World;
    // Kept by the world; what every step reads comes first, together.
    // The scene's change count (SceneObject::ChangesSoFar) when `scenePlacement` and `active`
    // were last read from the objects, and the enabled flag then.
    std::uint64_t syncedAt = 0;
    bool syncedEnabled = false;
    bool active = false;
    b2BodyType simulatedAs = b2_dynamicBody;  // how Box2D simulates it (see World)
    b2Body* body = nullptr;
    Placement scenePlacement;   // the scene object's placement when last synchronised
    float lastAngle = 0;        // the body's angle (radians) when last synchronised
    engine::Vec2 lastPosition;  // the body's position when last synchronised
    std::size_t registryIndex = 0;
    bool registered = false;
    int solidColliders = 0;  // solid colliders whose shapes sit on this body
    bool massDirty = true;
    bool sweepReady = false;  // a continuous body has a pose from the previous step
    b2Transform sweepFrom;

    // Authored.
    BodyType type = BodyType::Dynamic;
    float gravityScale = 1;
    float mass = 1;
    float linearDrag = 0;
    float angularDrag = 0.05f;
    bool fixedRotation = false;
    bool continuous = false;
    bool sleepingAllowed = true;
    engine::Vec2 initialVelocity;
    float initialAngularVelocity = 0;
};

}  // namespace physics
