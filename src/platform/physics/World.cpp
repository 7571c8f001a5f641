#include "platform/physics/World.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/physics/Units.h"

namespace physics {
namespace {

using units::FromB2;
using units::ToB2;

constexpr int VelocityIterations = 8;
constexpr int PositionIterations = 3;

Collider2D* ColliderOf(b2Fixture* fixture) {
    return reinterpret_cast<Collider2D*>(fixture->GetUserData().pointer);
}

// A frame's position and rotation composed with a placement given relative to it.
Placement Within(const Placement& frame, const Placement& relative) {
    Placement p;
    const engine::Vec2 offset =
        frame.rotation != 0 ? engine::Rotate(relative.position, frame.rotation) : relative.position;
    p.position = frame.position + offset;
    p.rotation = frame.rotation + relative.rotation;
    p.scale = relative.scale;
    return p;
}

// A static body moved by the code does not wake the bodies resting on it; they would hang in
// the air where it was.
void WakeTouching(b2Body& body) {
    for (b2ContactEdge* e = body.GetContactList(); e; e = e->next)
        e->other->SetAwake(true);
}

void MoveBody(b2Body& body, const Placement& placement) {
    body.SetTransform(ToB2(placement.position), placement.rotation * units::DegreesToRadians);
    if (body.GetType() == b2_staticBody) {
        WakeTouching(body);
    } else {
        body.SetAwake(true);
    }
}

}  // namespace

World& World::Instance() {
    static World instance;
    return instance;
}

World::World() {
    CreateWorld();
    engine::Engine::Instance().AddSubsystem(*this);
}

World::~World() {
    engine::Engine::Instance().RemoveSubsystem(*this);
}

void World::CreateWorld() {
    world = std::make_unique<b2World>(ToB2(DefaultGravity));
    world->SetContactListener(this);
    world->SetContactFilter(this);
    world->SetDestructionListener(this);
}

engine::Vec2 World::Gravity() const {
    return FromB2(world->GetGravity());
}

void World::SetGravity(engine::Vec2 gravity) {
    world->SetGravity(ToB2(gravity));
}

int World::BodyCount() const {
    return world->GetBodyCount();
}

int World::ContactCount() const {
    return world->GetContactCount();
}

std::size_t World::OverlappingTriggerPairs() const {
    return static_cast<std::size_t>(
        std::count_if(touching.begin(), touching.end(), [](const TouchingPair& p) { return p.trigger; }));
}

// ---- the step ----

void World::FixedStep() {
    for (Rigidbody2D* rb : continuousBodies)
        rb->sweepFrom = rb->body->GetTransform();
    SyncTransforms();
    ++stepIndex;
    world->Step(engine::Time::FixedDeltaTime, VelocityIterations, PositionIterations);
    WriteBack();
    SweepContinuousTriggers();
    Dispatch();
}

namespace {
bool SameBits(engine::Vec2 a, engine::Vec2 b) {
    // As Placement compares: bit for bit.
    return Placement{a, 0, {1, 1}} == Placement{b, 0, {1, 1}};
}
}  // namespace

// The quick checks of every step, in line in the loops below: most bodies and colliders pass
// them on most steps, and the rest is done out of line.

[[gnu::always_inline]] inline bool World::UnchangedSince(const engine::SceneObject& object,
                                                         std::uint64_t since) {
    for (const engine::SceneObject* o = &object; o; o = o->Parent()) {
        if (o->LastChange() > since) return false;
    }
    return true;
}

[[gnu::always_inline]] inline bool World::Unchanged(const Rigidbody2D& rb) {
    // Nothing on the chain changed since the last reading (the write-back notes its own
    // moves): the reading would be the same, and so would what it decided.
    return rb.enabled == rb.syncedEnabled && UnchangedSince(rb.Owner(), rb.syncedAt);
}

[[gnu::always_inline]] inline bool World::PlacedAsBefore(const Collider2D& c) const {
    if (c.bodyEpoch != bodyEpoch || c.shapeDirty || !c.enabled) return false;
    if (!c.attached)
        return c.placed == (c.isTrigger ? Collider2D::Placed::OwnSensor : Collider2D::Placed::OwnStatic);
    const Rigidbody2D& rb = *c.attached;
    return rb.active && c.placed == Collider2D::Placed::OnBody && c.placedWith == &rb &&
           !(c.isTrigger && rb.simulatedAs != b2_dynamicBody);
}

[[gnu::always_inline]] inline bool World::OwnerUnchanged(Collider2D& c) const {
    // The parent's children all stood still since (most blocks of a column on most steps): no
    // need to read the object. Else the object itself tells; unchanged, the collider is noted
    // as seen now, so that the siblings' check serves it again from the next step on.
    const engine::SceneObject* parent = c.syncedParent.Get();
    if (parent && parent->LastChildChange() <= c.syncedAt) return true;
    if (c.Owner().LastChange() > c.syncedAt) return false;
    c.syncedAt = passStamp;
    return true;
}

[[gnu::always_inline]] inline bool World::Unchanged(Collider2D& c) const {
    // `syncedAt` is cleared by everything that asks for the shapes again (a body that comes or
    // goes, a shape field set, the shapes taken away), and it is 0 below every object's last
    // change: set, it says the shapes sit where the last pass put them, with `attached`.
    if (!c.enabled) return false;
    // No object on the chain changed since the shapes were found in line with it.
    if (!c.attached) {
        if (c.syncedAt == 0) return false;
        // A root object, or its parent is gone: the object tells.
        const engine::SceneObject* parent = c.syncedParent.Get();
        if (!parent) return UnchangedSince(c.Owner(), c.syncedAt);
        return UnchangedSince(*parent, c.syncedAt) && OwnerUnchanged(c);
    }
    const Rigidbody2D& rb = *c.attached;
    if (c.syncedAt == 0 || !rb.active || c.placed != Collider2D::Placed::OnBody ||
        (c.isTrigger && rb.simulatedAs != b2_dynamicBody))
        return false;
    // Most colliders sit on their body's own object: only the body's scale reaches them.
    if (&rb.Owner() == &c.Owner()) return SameBits(rb.scenePlacement.scale, c.syncedBodyScale);
    // On a child of the body's object (the blocks of a column): that child and the body's scale.
    return c.syncedParent.Get() == &rb.Owner() && SameBits(rb.scenePlacement.scale, c.syncedBodyScale) &&
           OwnerUnchanged(c);
}

void World::SyncColliders() {
    // Syncing a collider registers none and unregisters none; the list is read again after it
    // all the same.
    Collider2D* const* list = colliders.data();
    for (std::size_t i = 0, n = colliders.size(); i < n; ++i) {
        Collider2D& c = *list[i];
        if (Unchanged(c)) continue;
        SyncCollider(c);
        list = colliders.data();
        n = colliders.size();
    }
}

void World::SyncTransforms() {
    reader.BeginPass();
    passStamp = engine::SceneObject::ChangesSoFar();
    Rigidbody2D* const* list = bodies.data();
    for (std::size_t i = 0, n = bodies.size(); i < n; ++i) {
        Rigidbody2D& rb = *list[i];
        if (Unchanged(rb)) continue;
        SyncBody(rb);
        list = bodies.data();
        n = bodies.size();
    }
    SyncColliders();
    if (!bodiesChanged) return;
    // A body that gained its first solid shape (or lost its last) changed how Box2D simulates
    // it, and with that where its triggers belong: place them again.
    if (UpdateBodyTypes()) SyncColliders();
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        if (bodies[i]->massDirty) ApplyMass(*bodies[i]);
    }
    bodiesChanged = false;
}

void World::BodyChanged(Rigidbody2D& rb) {
    rb.massDirty = true;
    bodiesChanged = true;
}

void World::SyncBody(Rigidbody2D& rb) {
    rb.syncedAt = passStamp;
    rb.syncedEnabled = rb.enabled;
    // Activity is read along the way (a component destroyed on its own leaves at the end of
    // the frame, through its OnDestroy).
    const ChainReading reading = reader.ReadInPass(rb.Owner());
    const bool active = rb.enabled && reading.active;
    if (active != rb.active) {
        rb.body->SetEnabled(active);
        rb.active = active;
    }
    if (!active) return;
    const Placement& p = reading.placement;
    if (p == rb.scenePlacement) return;
    if (p.position != rb.scenePlacement.position || p.rotation != rb.scenePlacement.rotation) {
        MoveBody(*rb.body, p);
        rb.lastPosition = p.position;
        rb.lastAngle = rb.body->GetAngle();
    }
    rb.scenePlacement = p;
}

bool World::IsAtOrBelow(const engine::SceneObject& object, const engine::SceneObject& ancestor) {
    for (const engine::SceneObject* o = &object; o; o = o->Parent()) {
        if (o == &ancestor) return true;
    }
    return false;
}

Rigidbody2D* World::ResolveBody(const Collider2D& collider) const {
    // Every collider asks again whenever any body comes or goes (As: no cast of a final class).
    for (const engine::SceneObject* o = &collider.Owner(); o; o = o->Parent()) {
        for (const auto& component : o->Components()) {
            if (auto* rb = engine::SceneObject::As<Rigidbody2D>(*component); rb && rb->registered) return rb;
        }
    }
    return nullptr;
}

[[gnu::always_inline]] inline ChainReading World::ReadFor(const Collider2D& c, const Rigidbody2D* rb) {
    // The shapes are placed relative to the body that carries them (the body's own scale
    // applies to them), or in the world when there is no body.
    if (!rb) return reader.ReadInPass(c.Owner());
    const Placement start{{0, 0}, 0, rb->scenePlacement.scale};
    // Most colliders sit on their body's own object: nothing lies between them.
    if (&rb->Owner() == &c.Owner()) return ChainReading{start, ChainReader::EmptyFingerprint, true};
    // Many sit on a child of the body's object (the blocks of a column): the chain is that one
    // object, read as the walk would read it.
    if (c.Owner().Parent() == &rb->Owner())
        return ChainReader::Extend(ChainReading{start, ChainReader::EmptyFingerprint, true}, c.Owner());
    return reader.Read(c.Owner(), &rb->Owner(), start);
}

void World::NoteSynced(Collider2D& c) const {
    c.syncedAt = passStamp;
    // (Set only when it changed: a handle's copy counts references.)
    if (const engine::SceneObject* parent = c.Owner().Parent(); c.syncedParent.Get() != parent)
        c.syncedParent = parent;
    if (c.attached) c.syncedBodyScale = c.attached->scenePlacement.scale;
}

bool World::Settled(Collider2D& c) {
    // The objects changed (or were set again), but may still read as before: the shapes stay.
    if (!PlacedAsBefore(c)) return false;
    ChainReading reading;
    if (!c.attached) {
        reading = reader.ReadInPass(c.Owner());
    } else {
        const Rigidbody2D& rb = *c.attached;
        if (&rb.Owner() == &c.Owner())
            return c.shapePlacement == Placement{{0, 0}, 0, rb.scenePlacement.scale};
        // On a child of the body's object: that one object reads as before, active, in the
        // same place.
        if (c.Owner().Parent() != &rb.Owner()) return false;
        reading = ReadFor(c, &rb);
    }
    const bool same =
        reading.active && reading.fingerprint == c.fingerprint && reading.placement == c.shapePlacement;
    if (same) NoteSynced(c);
    return same;
}

void World::SyncCollider(Collider2D& c) {
    if (Settled(c)) return;
    // Which body the collider belongs to changes only when a body comes or goes, or when an
    // object between the collider and its body changes parent; both are cheap to notice.
    if (c.bodyEpoch != bodyEpoch) {
        c.attached = ResolveBody(c);
        c.bodyEpoch = bodyEpoch;
        c.fingerprint = ReadFor(c, c.attached).fingerprint;
    }
    ChainReading reading = ReadFor(c, c.attached);
    if (reading.fingerprint != c.fingerprint) {
        c.attached = ResolveBody(c);
        reading = ReadFor(c, c.attached);
        c.fingerprint = reading.fingerprint;
    }
    Rigidbody2D* rb = c.attached;
    // Below the body the reading tells the activity; the body knows its own and its parents'.
    if (!c.enabled || !reading.active || (rb && !rb->active)) {
        if (c.placed != Collider2D::Placed::Nowhere) Unplace(c);
        c.syncedAt = 0;  // looked at again on every step until it is placed
        return;
    }

    using Placed = Collider2D::Placed;
    // Solid shapes always join the body; triggers only when Box2D simulates it as dynamic, as
    // it reports no overlaps of a static or kinematic body with other static or kinematic ones.
    Placed target = c.isTrigger ? Placed::OwnSensor : Placed::OwnStatic;
    if (rb && (!c.isTrigger || rb->simulatedAs == b2_dynamicBody)) target = Placed::OnBody;

    if (target == Placed::OnBody) {
        if (c.shapeDirty || c.placed != Placed::OnBody || c.placedWith != rb ||
            !(reading.placement == c.shapePlacement)) {
            Unplace(c);
            Place(c, target, reading.placement);
        }
        NoteSynced(c);
        return;
    }
    // The collider's own body stands where its object is; its shapes carry the scale.
    // (Referred to, not copied: this runs for every static collider on every step.)
    Placement within;
    if (rb) within = Within(rb->scenePlacement, reading.placement);
    const Placement& placed = rb ? within : reading.placement;
    if (c.shapeDirty || c.placed != target || placed.scale != c.shapePlacement.scale) {
        Unplace(c);
        Place(c, target, placed);
    } else if (!(placed == c.shapePlacement)) {
        MoveBody(*c.ownBody, placed);
        c.shapePlacement = placed;
    }
    // A trigger of a moving static or kinematic body moves with it through the step.
    if (target == Placed::OwnSensor && rb && rb->active)
        c.ownBody->SetLinearVelocity(rb->body->GetLinearVelocity());
    NoteSynced(c);
}

void World::Unplace(Collider2D& c) {
    using Placed = Collider2D::Placed;
    if (c.placed == Placed::OnBody && c.placedWith && c.placedWith->body) {
        for (b2Fixture* f : c.fixtures)
            c.placedWith->body->DestroyFixture(f);
        if (c.placedSolid) --c.placedWith->solidColliders;
        BodyChanged(*c.placedWith);
        c.fixtures.clear();
    } else if (c.ownBody) {
        c.fixtures.clear();
        world->DestroyBody(c.ownBody);
    }
    c.fixtures.clear();
    c.ownBody = nullptr;
    c.placed = Placed::Nowhere;
    c.placedWith = nullptr;
    c.syncedAt = 0;
}

void World::Place(Collider2D& c, Collider2D::Placed target, const Placement& placement) {
    using Placed = Collider2D::Placed;
    b2Body* body = nullptr;
    Placement shapeFrame = placement;
    if (target == Placed::OnBody) {
        body = c.attached->body;
        c.placedWith = c.attached;
        if (!c.isTrigger) ++c.attached->solidColliders;
        BodyChanged(*c.attached);
    } else {
        body = CreateOwnBody(target == Placed::OwnSensor, placement);
        c.ownBody = body;
        shapeFrame = Placement{{0, 0}, 0, placement.scale};
    }
    b2FixtureDef def;
    def.friction = c.friction;
    def.restitution = c.bounciness;
    // Triggers weigh nothing: they must not change how their body moves.
    def.density = c.isTrigger ? 0.0f : c.density;
    def.isSensor = c.isTrigger;
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(&c);
    c.AddShapes(shapeFrame, *body, def);
    c.placed = target;
    c.placedSolid = !c.isTrigger;
    c.shapePlacement = placement;
    c.shapeDirty = false;
}

b2Body* World::CreateOwnBody(bool sensor, const Placement& placement) {
    b2BodyDef def;
    // A trigger's own body is dynamic (so Box2D reports it against static and kinematic
    // shapes) but weightless and never asleep: only the code moves it.
    def.type = sensor ? b2_dynamicBody : b2_staticBody;
    def.position = ToB2(placement.position);
    def.angle = placement.rotation * units::DegreesToRadians;
    def.gravityScale = 0;
    def.allowSleep = !sensor;
    def.fixedRotation = true;
    return world->CreateBody(&def);
}

b2BodyType World::Box2DType(const Rigidbody2D& rb) const {
    if (rb.type == BodyType::Dynamic) return b2_dynamicBody;
    if (rb.solidColliders > 0) return rb.type == BodyType::Kinematic ? b2_kinematicBody : b2_staticBody;
    // Carries only triggers: simulated as a weightless dynamic body (see the class comment).
    return b2_dynamicBody;
}

void World::ApplyBodySettings(Rigidbody2D& rb) {
    b2Body& b = *rb.body;
    const b2BodyType want = Box2DType(rb);
    if (b.GetType() != want) b.SetType(want);
    rb.simulatedAs = want;
    const bool dynamic = rb.type == BodyType::Dynamic;
    const bool carrier = !dynamic && want == b2_dynamicBody;
    b.SetGravityScale(dynamic ? rb.gravityScale : 0.0f);
    b.SetSleepingAllowed(!carrier && rb.sleepingAllowed);
    b.SetLinearDamping(dynamic ? rb.linearDrag : 0.0f);
    b.SetAngularDamping(dynamic ? rb.angularDrag : 0.0f);
    if (b.IsFixedRotation() != rb.fixedRotation) b.SetFixedRotation(rb.fixedRotation);
    b.SetBullet(rb.continuous);
    if (rb.type == BodyType::Static) {
        b.SetLinearVelocity({0, 0});
        b.SetAngularVelocity(0);
    }
    BodyChanged(rb);
}

bool World::UpdateBodyTypes() {
    bool changed = false;
    for (Rigidbody2D* rb : bodies) {
        if (rb->simulatedAs != Box2DType(*rb)) {
            ApplyBodySettings(*rb);
            changed = true;
        }
    }
    return changed;
}

void World::ApplyMass(Rigidbody2D& rb) {
    rb.massDirty = false;
    if (rb.type != BodyType::Dynamic) return;
    b2Body& b = *rb.body;
    // Box2D spreads the mass by the shapes' density; keep that spread, at the authored mass.
    b.ResetMassData();
    b2MassData data;
    b.GetMassData(&data);
    const float centre = b2Dot(data.center, data.center);
    const float centreInertia = data.I - data.mass * centre;
    const float scaled = centreInertia * (rb.mass / data.mass);
    data.I = scaled > 1e-6f * (1 + rb.mass * centre) ? scaled + rb.mass * centre : 0.0f;
    data.mass = rb.mass;
    b.SetMassData(&data);
}

void World::WriteBack() {
    for (Rigidbody2D* rb : bodies) {
        b2Body& b = *rb->body;
        // Sleeping bodies are not skipped: the step that puts a body to sleep still moves it
        // a little, and its scene object must end where the body rests.
        if (!rb->active || b.GetType() == b2_staticBody) continue;
        const engine::Vec2 position = FromB2(b.GetPosition());
        const float angle = b.GetAngle();
        if (position == rb->lastPosition && angle == rb->lastAngle) continue;
        engine::SceneObject& o = rb->Owner();
        const bool turned = angle != rb->lastAngle;
        rb->lastPosition = position;
        rb->lastAngle = angle;
        if (!o.Parent()) {
            // A root object's local placement is its world placement.
            o.SetLocalPosition({position.x, position.y, o.LocalPosition().z});
            if (turned) o.SetLocalRotation(angle * units::RadiansToDegrees);
            // Note what the next step will read, exactly as it will read it.
            rb->scenePlacement = ChainReader::Extend({{}, ChainReader::EmptyFingerprint, true}, o).placement;
        } else {
            o.SetPosition({position.x, position.y, o.Position().z});
            if (turned) o.SetRotation(angle * units::RadiansToDegrees);
            rb->scenePlacement = reader.Read(o, nullptr).placement;
        }
        // The next step need not read again what was just written and read.
        rb->syncedAt = engine::SceneObject::ChangesSoFar();
    }
}

namespace {
// A point inside the shape, in its body's frame: the start of its sweep.
b2Vec2 ShapeCentre(const b2Shape& shape) {
    switch (shape.GetType()) {
        case b2Shape::e_circle:
            return static_cast<const b2CircleShape&>(shape).m_p;
        case b2Shape::e_polygon:
            return static_cast<const b2PolygonShape&>(shape).m_centroid;
        case b2Shape::e_edge: {
            const auto& edge = static_cast<const b2EdgeShape&>(shape);
            return 0.5f * (edge.m_vertex1 + edge.m_vertex2);
        }
        default:
            return static_cast<const b2ChainShape&>(shape).m_vertices[0];
    }
}
}  // namespace

void World::SweepContinuousTriggers() {
    for (Rigidbody2D* rb : continuousBodies) {
        // A body's first step has no path yet: it may have been created somewhere else and
        // placed by the code since (a template copy).
        if (!rb->active) {
            rb->sweepReady = false;
        } else if (!rb->sweepReady) {
            rb->sweepReady = true;
        } else {
            Sweep(*rb);
        }
    }
}

void World::Sweep(Rigidbody2D& rb) {
    struct Collect : b2RayCastCallback {
        std::vector<SweepHit>* hits;
        const b2Body* self;
        float ReportFixture(b2Fixture* f, const b2Vec2&, const b2Vec2&, float fraction) override {
            if (f->GetBody() != self) hits->push_back({fraction, f});
            return 1;  // every shape on the way
        }
    };
    b2Body& body = *rb.body;
    const b2Transform& to = body.GetTransform();
    for (b2Fixture* f = body.GetFixtureList(); f; f = f->GetNext()) {
        Collider2D* own = ColliderOf(f);
        if (!f->IsSensor() || !own) continue;
        const b2Vec2 centre = ShapeCentre(*f->GetShape());
        const b2Vec2 from = b2Mul(rb.sweepFrom, centre);
        const b2Vec2 end = b2Mul(to, centre);
        const float travelled = b2DistanceSquared(from, end);
        if (travelled < b2_epsilon || travelled > Rigidbody2D::MaxSweep * Rigidbody2D::MaxSweep) continue;
        sweepHits.clear();
        Collect collect;
        collect.hits = &sweepHits;
        collect.self = &body;
        world->RayCast(&collect, from, end);
        std::sort(sweepHits.begin(), sweepHits.end(),
                  [](const SweepHit& a, const SweepHit& b) { return a.fraction < b.fraction; });
        for (std::size_t i = 0; i < sweepHits.size(); ++i) {
            b2Fixture* hit = sweepHits[i].fixture;
            Collider2D* other = ColliderOf(hit);
            // Pairs that overlap now were reported when they began to.
            if (!other || !ShouldCollide(f, hit) || FindPair(own, other)) continue;
            const bool again =
                std::any_of(sweepHits.begin(), sweepHits.begin() + static_cast<std::ptrdiff_t>(i),
                            [&](const SweepHit& h) { return ColliderOf(h.fixture) == other; });
            if (!again) pending.push_back({ContactKind::TriggerEnter, own, other, {}, {}, {}, {}});
        }
    }
}

// ---- registration ----

void World::Register(Rigidbody2D& rb) {
    if (rb.registered) return;
    const Placement p = reader.Read(rb.Owner(), nullptr).placement;
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position = ToB2(p.position);
    def.angle = p.rotation * units::DegreesToRadians;
    if (rb.type != BodyType::Static) {
        def.linearVelocity = ToB2(rb.initialVelocity);
        def.angularVelocity = rb.initialAngularVelocity * units::DegreesToRadians;
    }
    def.enabled = rb.IsActiveAndEnabled();
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(&rb);
    rb.body = world->CreateBody(&def);
    rb.active = def.enabled;
    rb.scenePlacement = p;
    rb.syncedAt = 0;  // the first step reads it again
    rb.lastPosition = p.position;
    rb.lastAngle = rb.body->GetAngle();
    rb.solidColliders = 0;
    ApplyBodySettings(rb);
    rb.registryIndex = bodies.size();
    bodies.push_back(&rb);
    rb.registered = true;
    TrackContinuous(rb);
    // Only the colliders on its object and below may belong to it now: they look again.
    for (Collider2D* c : colliders) {
        if (IsAtOrBelow(c->Owner(), rb.Owner())) {
            c->bodyEpoch = 0;
            c->syncedAt = 0;
        }
    }
}

void World::Unregister(Rigidbody2D& rb) {
    if (!rb.registered) return;
    // The body's shapes die with it; their colliders find a new place at the next step.
    for (Collider2D* c : colliders) {
        const bool belonged = c->placedWith == &rb || c->attached == &rb;
        if (c->placedWith == &rb) {
            c->fixtures.clear();
            c->placed = Collider2D::Placed::Nowhere;
            c->placedWith = nullptr;
        }
        if (c->attached == &rb) c->attached = nullptr;
        // Those that belonged to it look for their body again; the others' are as they were.
        if (belonged) {
            c->bodyEpoch = 0;
            c->syncedAt = 0;
        }
    }
    if (rb.body) world->DestroyBody(rb.body);
    rb.body = nullptr;
    bodies[rb.registryIndex] = bodies.back();
    bodies[rb.registryIndex]->registryIndex = rb.registryIndex;
    bodies.pop_back();
    rb.registered = false;
    TrackContinuous(rb);
}

void World::Register(Collider2D& c) {
    if (c.registered) return;
    c.registryIndex = colliders.size();
    colliders.push_back(&c);
    c.registered = true;
    c.shapeDirty = true;
    c.bodyEpoch = 0;
    c.syncedAt = 0;
}

void World::Unregister(Collider2D& c) {
    if (!c.registered) return;
    Unplace(c);
    colliders[c.registryIndex] = colliders.back();
    colliders[c.registryIndex]->registryIndex = c.registryIndex;
    colliders.pop_back();
    c.attached = nullptr;
    c.registered = false;
    ++departures;
}

void World::RefreshBody(Rigidbody2D& rb) {
    if (!rb.body) return;
    ApplyBodySettings(rb);
    TrackContinuous(rb);
}

void World::TrackContinuous(Rigidbody2D& rb) {
    const auto listed = std::find(continuousBodies.begin(), continuousBodies.end(), &rb);
    const bool wanted = rb.registered && rb.continuous;
    if (wanted && listed == continuousBodies.end()) {
        rb.sweepReady = false;
        continuousBodies.push_back(&rb);
    } else if (!wanted && listed != continuousBodies.end()) {
        continuousBodies.erase(listed);
    }
}

void World::SceneUnloading() {
    // The old scene's objects are going; their bodies go with them (their components'
    // destruction). Nothing buffered may reach the new scene.
    if (dispatching) {
        abandoned = true;
    } else {
        pending.clear();
        stays.clear();
    }
}

void World::EngineReset() {
    // Every component has been destroyed and has taken its body along. Anything still listed
    // is forgotten so that it never reaches into the new world.
    for (Rigidbody2D* rb : bodies) {
        rb->body = nullptr;
        rb->registered = false;
    }
    for (Collider2D* c : colliders) {
        c->fixtures.clear();
        c->ownBody = nullptr;
        c->placed = Collider2D::Placed::Nowhere;
        c->placedWith = nullptr;
        c->attached = nullptr;
        c->syncedAt = 0;
        c->registered = false;
    }
    bodies.clear();
    continuousBodies.clear();
    colliders.clear();
    touching.clear();
    SceneUnloading();  // the buffered reports go too (at the end of a dispatch in progress)
    world.reset();
    CreateWorld();
    ++bodyEpoch;
    stepIndex = 0;
}

// ---- contacts ----

World::TouchingPair* World::FindPair(const Collider2D* a, const Collider2D* b) {
    for (auto& p : touching) {
        if ((p.a == a && p.b == b) || (p.a == b && p.b == a)) return &p;
    }
    return nullptr;
}

void World::BeginContact(b2Contact* contact) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    Collider2D* a = ColliderOf(fa);
    Collider2D* b = ColliderOf(fb);
    if (!a || !b) return;
    const bool trigger = fa->IsSensor() || fb->IsSensor();
    if (trigger || a->fixtures.size() > 1 || b->fixtures.size() > 1) {
        if (TouchingPair* pair = FindPair(a, b)) {
            ++pair->contacts;  // another shape of the same two colliders: already reported
            return;
        }
        touching.push_back({a, b, a, b, 1, trigger, stepIndex});
    }
    PendingContact event{
        trigger ? ContactKind::TriggerEnter : ContactKind::CollisionEnter, a, b, {}, {}, {}, {}};
    if (!trigger) {
        b2WorldManifold manifold;
        contact->GetWorldManifold(&manifold);
        const int count = contact->GetManifold()->pointCount;
        b2Vec2 point(0, 0);
        for (int i = 0; i < count; ++i)
            point += manifold.points[i];
        if (count > 0) point *= 1.0f / static_cast<float>(count);
        event.point = FromB2(point);
        event.normal = FromB2(manifold.normal);
        event.velocityA = FromB2(fa->GetBody()->GetLinearVelocityFromWorldPoint(point));
        event.velocityB = FromB2(fb->GetBody()->GetLinearVelocityFromWorldPoint(point));
    }
    pending.push_back(std::move(event));
}

void World::EndContact(b2Contact* contact) {
    const Collider2D* a = ColliderOf(contact->GetFixtureA());
    const Collider2D* b = ColliderOf(contact->GetFixtureB());
    if (!a || !b) return;
    TouchingPair* pair = FindPair(a, b);
    if (!pair || --pair->contacts > 0) return;
    *pair = std::move(touching.back());
    touching.pop_back();
}

bool World::ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) {
    if (!b2ContactFilter::ShouldCollide(fixtureA, fixtureB)) return false;
    const Collider2D* a = ColliderOf(fixtureA);
    const Collider2D* b = ColliderOf(fixtureB);
    if (!a || !b) return true;
    // Two triggers never report each other: the game's triggers look for solid shapes, and
    // clustered bullets would otherwise overlap one another on every step.
    if (fixtureA->IsSensor() && fixtureB->IsSensor()) return false;
    // The colliders of one object, or of one body, never touch each other (a trigger's own
    // body would otherwise overlap its object's solid shapes).
    if (&a->Owner() == &b->Owner()) return false;
    return !(a->attached && a->attached == b->attached);
}

void World::SayGoodbye(b2Joint* /*joint*/) {}

void World::SayGoodbye(b2Fixture* fixture) {
    // Box2D destroys a body's fixtures with it; the collider must not keep them.
    if (Collider2D* c = ColliderOf(fixture)) c->fixtures.Erase(fixture);
}

void World::Dispatch() {
    // Callbacks may destroy objects (at the end of the frame) or even replace the scene, so
    // every report checks its colliders again before it is delivered, and a replaced scene
    // ends the reports (SceneUnloading sets `abandoned`; the lists stay intact meanwhile, as
    // the report in progress refers into them).
    dispatching = true;
    abandoned = false;
    for (std::size_t i = 0; i < pending.size() && !abandoned; ++i) {
        const PendingContact& e = pending[i];
        Deliver(e.kind, e.a, e.b, e.point, e.normal, e.velocityB - e.velocityA);
        if (!abandoned) Deliver(e.kind, e.b, e.a, e.point, -e.normal, e.velocityA - e.velocityB);
    }
    pending.clear();
    // Stays: pairs that began to overlap on an earlier step and still do.
    stays.clear();
    if (!abandoned) {
        for (const auto& p : touching) {
            if (p.trigger && p.sinceStep < stepIndex) stays.push_back({p.handleA, p.handleB});
        }
    }
    for (std::size_t i = 0; i < stays.size() && !abandoned; ++i) {
        Deliver(ContactKind::TriggerStay, stays[i].a, stays[i].b, {}, {}, {});
        if (!abandoned) Deliver(ContactKind::TriggerStay, stays[i].b, stays[i].a, {}, {}, {});
    }
    stays.clear();
    dispatching = false;
    abandoned = false;
}

void World::Deliver(ContactKind kind, const engine::Handle<Collider2D>& own,
                    const engine::Handle<Collider2D>& other, engine::Vec2 point, engine::Vec2 normal,
                    engine::Vec2 relativeVelocity) {
    Collider2D* self = own.Get();
    Collider2D* that = other.Get();
    // Also drops colliders destroyed, disabled or deactivated by an earlier report.
    if (!self || !that || !self->IsActiveAndEnabled() || !that->IsActiveAndEnabled()) return;
    const engine::Contact contact{&that->Owner(), that, self, point, normal, relativeVelocity};
    if (!SendTo(self->Owner(), kind, contact, own, other)) return;
    // The body's object hears of its colliders' contacts too, when they sit on its children.
    if (self->attached && &self->attached->Owner() != &self->Owner())
        SendTo(self->attached->Owner(), kind, contact, own, other);
}

bool World::SendTo(engine::SceneObject& target, ContactKind kind, const engine::Contact& contact,
                   const engine::Handle<Collider2D>& own, const engine::Handle<Collider2D>& other) {
    // The target is the collider's object or an ancestor of it, and the other object carries
    // the other collider: while both colliders live, so do both objects. A callback that frees
    // objects (a scene replaced on the spot) unregisters colliders, which `departures` counts.
    for (std::size_t i = 0;; ++i) {
        if (target.IsDestroying() || contact.other->IsDestroying()) return false;
        const auto& components = target.Components();
        if (i >= components.size()) return true;
        engine::Component& c = *components[i];
        if (!c.IsActiveAndEnabled()) continue;
        const std::uint64_t before = departures;
        switch (kind) {
            case ContactKind::CollisionEnter:
                c.OnCollisionEnter(contact);
                break;
            case ContactKind::TriggerEnter:
                c.OnTriggerEnter(contact);
                break;
            case ContactKind::TriggerStay:
                c.OnTriggerStay(contact);
                break;
        }
        if (departures != before && (own.IsDestroyed() || other.IsDestroyed())) return false;
    }
}

// ---- queries ----

std::optional<RaycastHit> World::Raycast(engine::Vec2 origin, engine::Vec2 direction, float distance,
                                         bool hitTriggers) {
    const float length = direction.Length();
    if (!(length > 0) || !(distance > 0)) return std::nullopt;
    SyncTransforms();
    struct Nearest : b2RayCastCallback {
        bool triggers = false;
        RaycastHit hit;
        float fraction = 2;
        float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal, float at) override {
            Collider2D* c = ColliderOf(f);
            if (!c || (f->IsSensor() && !triggers) || c->Owner().IsDestroying()) return -1;  // ignore, go on
            hit = {c, FromB2(point), FromB2(normal), 0};
            fraction = at;
            return at;  // only nearer ones from now on
        }
    } nearest;
    nearest.triggers = hitTriggers;
    const engine::Vec2 end = origin + direction * (distance / length);
    world->RayCast(&nearest, ToB2(origin), ToB2(end));
    if (!nearest.hit.collider) return std::nullopt;
    nearest.hit.distance = nearest.fraction * distance;
    return nearest.hit;
}

namespace {
// Collects the colliders of the fixtures that pass a test, each once.
template <class Test>
std::vector<Collider2D*> Query(b2World& world, const b2AABB& box, bool triggers, Test&& test) {
    struct Collect : b2QueryCallback {
        Test* test;
        bool triggers;
        std::vector<Collider2D*> found;
        bool ReportFixture(b2Fixture* f) override {
            Collider2D* c = ColliderOf(f);
            if (!c || (f->IsSensor() && !triggers) || c->Owner().IsDestroying()) return true;
            if (std::find(found.begin(), found.end(), c) == found.end() && (*test)(*f)) found.push_back(c);
            return true;
        }
    } collect;
    collect.test = &test;
    collect.triggers = triggers;
    world.QueryAABB(&collect, box);
    return std::move(collect.found);
}
}  // namespace

std::vector<Collider2D*> World::OverlapCircle(engine::Vec2 center, float radius, bool hitTriggers) {
    SyncTransforms();
    b2CircleShape circle;
    circle.m_p = ToB2(center);
    circle.m_radius = std::max(radius, units::MinExtent);
    b2Transform identity;
    identity.SetIdentity();
    const b2AABB box{ToB2(center - engine::Vec2{radius, radius}),
                     ToB2(center + engine::Vec2{radius, radius})};
    return Query(*world, box, hitTriggers, [&](b2Fixture& f) {
        for (int child = 0; child < f.GetShape()->GetChildCount(); ++child) {
            if (b2TestOverlap(&circle, 0, f.GetShape(), child, identity, f.GetBody()->GetTransform()))
                return true;
        }
        return false;
    });
}

std::vector<Collider2D*> World::OverlapPoint(engine::Vec2 point, bool hitTriggers) {
    SyncTransforms();
    const b2AABB box{ToB2(point), ToB2(point)};
    return Query(*world, box, hitTriggers, [&](b2Fixture& f) { return f.TestPoint(ToB2(point)); });
}

}  // namespace physics

#if CAVE_BOX2D_SHARED
// b2World::Step fills a profile of its phases' times (b2World::GetProfile), reading the clock
// through b2Timer some ten times a step: a measurable share of a headless hour, for figures the
// game never reads. The shared library calls b2Timer through its symbol table, so these
// definitions, in the program, take the place of its own: the timers read no clock and every
// profile time is 0. A Box2D built into the program instead keeps its own timers.
b2Timer::b2Timer() : m_start_sec(0), m_start_usec(0) {}
void b2Timer::Reset() {}
float b2Timer::GetMilliseconds() const {
    return 0;
}
#endif
