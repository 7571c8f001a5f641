/*
 * Holds a body's authored settings and passes changes on to the Box2D body that the world creates
 * for it. Awake registers the component, and registration builds the body from the fields as they
 * stand, so Read has to come first. The setters for settings store the value before calling
 * RefreshBody, because the refresh reads the fields; without a body it does nothing. Velocities go
 * straight to the body, or wait in the initial fields until there is one.
 */
#include "platform/physics/Rigidbody2D.h"

#include <algorithm>

#include "platform/engine/SceneObject.h"
#include "platform/engine/Template.h"
#include "platform/physics/AuthoredNumbers.h"
#include "platform/physics/Units.h"
#include "platform/physics/World.h"

namespace physics {

void Rigidbody2D::Read(const engine::FieldReader& fields) {
    if (fields.Has("bodyType")) {
        const std::string name = fields.String("bodyType");
        if (name == "Dynamic") {
            type = BodyType::Dynamic;
        } else if (name == "Kinematic") {
            type = BodyType::Kinematic;
        } else if (name == "Static") {
            type = BodyType::Static;
        } else {
            fields.Fail("bodyType",
                        "expected \"Dynamic\", \"Kinematic\" or \"Static\", not \"" + name + "\"");
        }
    }
    gravityScale = fields.Float("gravityScale", gravityScale);
    mass = fields.Float("mass", mass);
    // Negated so that NaN fails too, which `mass <= 0` would let through.
    if (!(mass > 0)) fields.Fail("mass", "expected a number above 0");
    linearDrag = ReadNonNegative(fields, "linearDrag", linearDrag);
    angularDrag = ReadNonNegative(fields, "angularDrag", angularDrag);
    fixedRotation = fields.Bool("fixedRotation", fixedRotation);
    continuous = fields.Bool("continuous", continuous);
    sleepingAllowed = fields.Bool("sleepingAllowed", sleepingAllowed);
    initialVelocity = fields.Vector2("velocity", initialVelocity);
    initialAngularVelocity = fields.Float("angularVelocity", initialAngularVelocity);
}

void Rigidbody2D::Awake() {
    World::Instance().Register(*this);
}

void Rigidbody2D::OnDestroy() {
    World::Instance().Unregister(*this);
}

// Box2D's type can differ from this one: a static or kinematic body without solid colliders is
// simulated as dynamic. Switching to Static also zeroes both velocities.
void Rigidbody2D::SetType(BodyType value) {
    type = value;
    World::Instance().RefreshBody(*this);
}

engine::Vec2 Rigidbody2D::Velocity() const {
    if (type == BodyType::Static) return {};
    return body ? units::FromB2(body->GetLinearVelocity()) : initialVelocity;
}

void Rigidbody2D::SetVelocity(engine::Vec2 value) {
    if (type == BodyType::Static) return;
    if (body) {
        body->SetLinearVelocity(units::ToB2(value));
    } else {
        initialVelocity = value;
    }
}

float Rigidbody2D::AngularVelocity() const {
    if (type == BodyType::Static) return 0;
    return body ? body->GetAngularVelocity() * units::RadiansToDegrees : initialAngularVelocity;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    if (type == BodyType::Static) return;
    if (body) {
        body->SetAngularVelocity(degreesPerSecond * units::DegreesToRadians);
    } else {
        initialAngularVelocity = degreesPerSecond;
    }
}

void Rigidbody2D::SetGravityScale(float value) {
    gravityScale = value;
    World::Instance().RefreshBody(*this);
}

// Zero, negative and NaN values leave the old mass in place. The refresh only marks the mass
// dirty; Box2D gets it at the next step or query, so an impulse added before then still acts on
// the old mass.
void Rigidbody2D::SetMass(float value) {
    if (!(value > 0)) return;
    mass = value;
    World::Instance().RefreshBody(*this);
}

// Flipping this makes Box2D recompute the mass from the shapes' density, so the refresh's dirty
// mark is needed to bring the authored mass back.
void Rigidbody2D::SetFixedRotation(bool value) {
    fixedRotation = value;
    World::Instance().RefreshBody(*this);
}

void Rigidbody2D::SetLinearDrag(float value) {
    linearDrag = std::max(value, 0.0f);
    World::Instance().RefreshBody(*this);
}

void Rigidbody2D::SetAngularDrag(float value) {
    angularDrag = std::max(value, 0.0f);
    World::Instance().RefreshBody(*this);
}

void Rigidbody2D::SetContinuous(bool value) {
    continuous = value;
    World::Instance().RefreshBody(*this);
}

void Rigidbody2D::AddForce(engine::Vec2 force) {
    // Tests the authored type, not Box2D's, since a trigger-only kinematic or static body is
    // simulated as dynamic and would be pushed. `true` wakes a sleeping body.
    if (body && type == BodyType::Dynamic) body->ApplyForceToCenter(units::ToB2(force), true);
}

void Rigidbody2D::AddImpulse(engine::Vec2 impulse) {
    // Changes the velocity at once: an impulse of 6 on a mass of 2 adds 3 units per second.
    if (body && type == BodyType::Dynamic) body->ApplyLinearImpulseToCenter(units::ToB2(impulse), true);
}

engine::Vec2 Rigidbody2D::Position() const {
    // With a body, a move made in code shows here only after the next step or query has
    // synchronised it.
    return body ? units::FromB2(body->GetPosition()) : Owner().Position().XY();
}

bool Rigidbody2D::IsAwake() const {
    return body && body->IsAwake();
}

}  // namespace physics
