#pragma once

#include <box2d/box2d.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Placement.h"
#include "platform/physics/Rigidbody2D.h"

namespace physics {

// What a ray cast found: the collider, where the ray met it, the surface normal there, and
// how far along the ray (world units).
struct RaycastHit {
    Collider2D* collider = nullptr;
    engine::Vec2 point;
    engine::Vec2 normal;
    float distance = 0;
};

// The physics world of the loaded scene on Box2D, stepped once per physics step after the
// components' physics callbacks. Each step: bring bodies and colliders in line with the scene
// objects the code moved, step the world, write the moving bodies' poses back to their scene
// objects, then report the step's contacts. Box2D forbids world changes while it steps, so
// the contacts are buffered during the step and reported after it, when callbacks may do
// anything (destroy objects, set velocities, copy templates).
//
// Reports, to every enabled component of both colliders' objects (and of the body's object
// when a collider sits on a child of its body), one per pair of colliders however many
// shapes touch:
// - OnCollisionEnter when two solid shapes begin to touch (one of them on a dynamic body);
// - OnTriggerEnter when a trigger and a solid shape begin to overlap, and OnTriggerStay on
//   every later step while they still do (none on the step of the enter; none on leaving).
// A report whose objects are being destroyed, or whose collider was disabled by an earlier
// report, is dropped. Two triggers never report each other, and solid shapes of two
// non-dynamic bodies never collide (as in Box2D).
//
// Box2D reports nothing between two bodies that are both static or kinematic. So that a
// code-moved trigger still reports static and kinematic shapes, every trigger shape sits on a
// body that Box2D simulates as dynamic: a body that carries only triggers is simulated as a
// weightless dynamic body (no gravity, never asleep, moved only by the code or its velocity),
// and a trigger on a static or solid kinematic body gets such a body of its own that follows
// its scene object.
//
// A collider without a body gets a static body of its own, moved when its object (or a
// parent) moves. When many such colliders move together every step (a scrolling column),
// a kinematic Rigidbody2D on their common parent makes them one body: one move instead of
// one per collider.
class World final : public engine::Subsystem,
                    private b2ContactListener,
                    private b2ContactFilter,
                    private b2DestructionListener {
public:
    static World& Instance();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static constexpr engine::Vec2 DefaultGravity{0, -9.81f};
    engine::Vec2 Gravity() const;
    void SetGravity(engine::Vec2 gravity);

    // Brings the world in line with the scene objects now (the step does this first; the
    // queries below do it too, so they see the code's latest moves).
    void SyncTransforms();

    // The nearest collider along the ray from `origin` in `direction` within `distance`.
    std::optional<RaycastHit> Raycast(engine::Vec2 origin, engine::Vec2 direction, float distance,
                                      bool hitTriggers = false);
    // Every collider whose shapes overlap the circle (each collider once).
    std::vector<Collider2D*> OverlapCircle(engine::Vec2 center, float radius, bool hitTriggers = true);
    // Every collider whose shapes contain the point.
    std::vector<Collider2D*> OverlapPoint(engine::Vec2 point, bool hitTriggers = true);

    // Bodies in the Box2D world (scene bodies and the colliders' own bodies), and its contacts
    // (pairs of shapes whose bounds overlap); for checks and measurements.
    int BodyCount() const;
    int ContactCount() const;
    // Trigger pairs that currently overlap; for checks.
    std::size_t OverlappingTriggerPairs() const;

    void FixedStep() override;
    void SceneUnloading() override;
    void EngineReset() override;

private:
    friend class Rigidbody2D;
    friend class Collider2D;

    World();
    ~World() override;

    enum class ContactKind { CollisionEnter, TriggerEnter, TriggerStay };
    struct PendingContact {
        ContactKind kind;
        engine::Handle<Collider2D> a, b;
        engine::Vec2 point, normal;         // normal from a towards b
        engine::Vec2 velocityA, velocityB;  // of each body at the point
    };
    // Collider pairs that touch through one or more Box2D contacts: every trigger pair (their
    // stays are reported from here), and solid pairs of colliders with several shapes (so that
    // an edge of many segments starts one collision, not one per segment).
    struct TouchingPair {
        Collider2D* a;
        Collider2D* b;
        engine::Handle<Collider2D> handleA, handleB;
        int contacts;
        bool trigger;
        std::uint64_t sinceStep;  // the step in which the pair began to touch
    };

    void CreateWorld();
    void Register(Rigidbody2D& body);
    void Unregister(Rigidbody2D& body);
    void Register(Collider2D& collider);
    void Unregister(Collider2D& collider);
    // Applies the body's type and settings to its Box2D body (after an authored change).
    void RefreshBody(Rigidbody2D& body);
    // Keeps `continuousBodies` in line with the body's flag and registration.
    void TrackContinuous(Rigidbody2D& body);

    void SyncBody(Rigidbody2D& body);
    void SyncCollider(Collider2D& collider);
    // No object from `object` up to the root has changed since the scene's change count was
    // `since`: whatever was read from that chain then still holds.
    static bool UnchangedSince(const engine::SceneObject& object, std::uint64_t since);
    // Nothing the body's placement and activity are read from changed since the last reading.
    static bool Unchanged(const Rigidbody2D& body);
    // The collider's shapes are placed as the last pass left them, with the same body, and
    // nothing about the collider or its body asks for them again.
    bool PlacedAsBefore(const Collider2D& collider) const;
    // Besides, no object its shapes' placement is read from changed since it was.
    bool Unchanged(Collider2D& collider) const;
    // The collider's object did not change since the collider was last seen in line with it.
    bool OwnerUnchanged(Collider2D& collider) const;
    // Placed as before, and its objects read as they did (set again to the same values).
    bool Settled(Collider2D& collider);
    void SyncColliders();
    // The collider's shapes are in line with its objects as they are in this pass.
    void NoteSynced(Collider2D& collider) const;
    Rigidbody2D* ResolveBody(const Collider2D& collider) const;
    static bool IsAtOrBelow(const engine::SceneObject& object, const engine::SceneObject& ancestor);
    ChainReading ReadFor(const Collider2D& collider, const Rigidbody2D* body);
    void Unplace(Collider2D& collider);
    void Place(Collider2D& collider, Collider2D::Placed target, const Placement& relative);
    b2Body* CreateOwnBody(bool sensor, const Placement& placement);
    b2BodyType Box2DType(const Rigidbody2D& body) const;
    void ApplyBodySettings(Rigidbody2D& body);
    void ApplyMass(Rigidbody2D& body);
    bool UpdateBodyTypes();
    // The body's shapes, type or mass changed: settle its type and mass before the step.
    void BodyChanged(Rigidbody2D& body);
    void WriteBack();
    void SweepContinuousTriggers();
    void Sweep(Rigidbody2D& body);
    void Dispatch();
    void Deliver(ContactKind kind, const engine::Handle<Collider2D>& own,
                 const engine::Handle<Collider2D>& other, engine::Vec2 point, engine::Vec2 normal,
                 engine::Vec2 relativeVelocity);
    // False once the report must stop (an object of it is going or gone).
    bool SendTo(engine::SceneObject& target, ContactKind kind, const engine::Contact& contact,
                const engine::Handle<Collider2D>& own, const engine::Handle<Collider2D>& other);
    TouchingPair* FindPair(const Collider2D* a, const Collider2D* b);

    // Box2D callbacks: record only, never change the world.
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    bool ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) override;
    void SayGoodbye(b2Joint* joint) override;
    void SayGoodbye(b2Fixture* fixture) override;

    std::unique_ptr<b2World> world;
    std::vector<Rigidbody2D*> bodies;
    std::vector<Rigidbody2D*> continuousBodies;  // the bodies of `bodies` that are continuous
    std::vector<Collider2D*> colliders;
    std::vector<PendingContact> pending;
    std::vector<TouchingPair> touching;
    struct StayScratch {
        engine::Handle<Collider2D> a, b;
    };
    std::vector<StayScratch> stays;
    struct SweepHit {
        float fraction;
        b2Fixture* fixture;
    };
    std::vector<SweepHit> sweepHits;
    ChainReader reader;
    // Changes when the world is emptied; a collider whose body may have changed (one joined on
    // its object or above, or its own left) has its own epoch cleared, and looks again.
    std::uint64_t bodyEpoch = 1;
    std::uint64_t stepIndex = 0;
    std::uint64_t passStamp = 0;  // the scene's change count when this SyncTransforms began
    bool bodiesChanged = false;
    bool dispatching = false;      // reports are being delivered
    bool abandoned = false;        // the scene went while they were
    std::uint64_t departures = 0;  // colliders unregistered so far
};

}  // namespace physics
