/*
 * Turns authored collider settings into Box2D fixtures. Read takes and checks the fields, Awake
 * and OnDestroy enter and remove the collider in the physics world, and the setters that alter a
 * value call MarkShapeChanged after storing it. AddShapes builds the fixtures for a given
 * placement and body from a prepared definition, and records them in `fixtures`, which
 * OverlapPoint queries.
 */
#include "platform/physics/Collider2D.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Template.h"
#include "platform/physics/AuthoredNumbers.h"
#include "platform/physics/Units.h"
#include "platform/physics/World.h"

namespace physics {
namespace {

using units::MinExtent;
using units::ToB2;
}  // namespace

// ---- FixtureList ----

void FixtureList::push_back(b2Fixture* fixture) {
    // Doubles the capacity when full. The elements are copied before `heap` is replaced, because
    // the old storage may be the heap block that the assignment frees.
    if (count == capacity) {
        auto grown = std::make_unique<b2Fixture*[]>(capacity * 2);
        std::copy(begin(), end(), grown.get());
        heap = std::move(grown);
        capacity *= 2;
    }
    data()[count++] = fixture;
}

// Forgets the pointer without destroying the fixture. The others keep their order, and a pointer
// not in the list changes nothing.
void FixtureList::Erase(const b2Fixture* fixture) {
    count = static_cast<std::size_t>(std::remove(begin(), end(), fixture) - begin());
}

// ---- Collider2D ----

void Collider2D::Read(const engine::FieldReader& fields) {
    ReadCommon(fields);
}

// Shared by the Read of the shapes below. The current value is passed as the fallback, so a field
// left out of the template keeps what the collider already has.
void Collider2D::ReadCommon(const engine::FieldReader& fields) {
    offset = fields.Vector2("offset", offset);
    friction = ReadNonNegative(fields, "friction", friction);
    bounciness = ReadNonNegative(fields, "bounciness", bounciness);
    density = ReadNonNegative(fields, "density", density);
    isTrigger = fields.Bool("isTrigger", isTrigger);
}

void Collider2D::Awake() {
    World::Instance().Register(*this);
}

void Collider2D::OnDestroy() {
    World::Instance().Unregister(*this);
}

void Collider2D::SetTrigger(bool value) {
    if (value == isTrigger) return;
    isTrigger = value;
    MarkShapeChanged();
}

void Collider2D::SetOffset(engine::Vec2 value) {
    offset = value;
    MarkShapeChanged();
}

void Collider2D::SetFriction(float value) {
    // A negative value from code is raised to 0, whereas a negative authored one fails the copy in
    // ReadCommon.
    friction = std::max(value, 0.0f);
    MarkShapeChanged();
}

void Collider2D::SetBounciness(float value) {
    bounciness = std::max(value, 0.0f);
    MarkShapeChanged();
}

// True when at least one fixture contains the point, so it is false while there are no fixtures.
// It is false for edges too, since a Box2D edge has no inside.
bool Collider2D::OverlapPoint(engine::Vec2 point) const {
    return std::any_of(fixtures.begin(), fixtures.end(),
                       [&](const b2Fixture* f) { return f->TestPoint(ToB2(point)); });
}

// ---- BoxCollider2D ----

void BoxCollider2D::Read(const engine::FieldReader& fields) {
    ReadCommon(fields);
    size = fields.Vector2("size", size);
    // Written as a negated test so that NaN, which fails every comparison, is rejected as well.
    if (!(size.x > 0 && size.y > 0)) fields.Fail("size", "expected a width and a height above 0");
}

void BoxCollider2D::SetSize(engine::Vec2 value) {
    size = value;
    MarkShapeChanged();
}

void BoxCollider2D::AddShapes(const Placement& place, b2Body& body, b2FixtureDef& def) {
    // The engine scales before it rotates, so a scaled box stays a rectangle.
    const float hx = std::max(std::abs(size.x * place.scale.x) * 0.5f, MinExtent);
    // Box2D takes half extents. Size 2x1 under scale (-3, 1) gives 3 and 0.5: `abs` handles
    // mirrored objects, and MinExtent keeps a box scaled to nothing from becoming degenerate.
    const float hy = std::max(std::abs(size.y * place.scale.y) * 0.5f, MinExtent);
    b2PolygonShape shape;
    shape.SetAsBox(hx, hy, ToB2(place.Apply(Offset())), place.rotation * units::DegreesToRadians);
    // The definition points at a local shape, which is fine because CreateFixture makes its own
    // copy before `shape` goes out of scope.
    def.shape = &shape;
    fixtures.push_back(body.CreateFixture(&def));
}

// ---- CircleCollider2D ----

void CircleCollider2D::Read(const engine::FieldReader& fields) {
    ReadCommon(fields);
    radius = fields.Float("radius", radius);
    if (!(radius > 0)) fields.Fail("radius", "expected a number above 0");
}

void CircleCollider2D::SetRadius(float value) {
    radius = value;
    MarkShapeChanged();
}

void CircleCollider2D::AddShapes(const Placement& place, b2Body& body, b2FixtureDef& def) {
    // A circle cannot become an ellipse, so the larger axis decides: radius 0.5 under scale (2,
    // -3) gives 1.5.
    const float scale = std::max(std::abs(place.scale.x), std::abs(place.scale.y));
    b2CircleShape shape;
    shape.m_p = ToB2(place.Apply(Offset()));
    shape.m_radius = std::max(std::abs(radius) * scale, MinExtent);
    def.shape = &shape;
    fixtures.push_back(body.CreateFixture(&def));
}

// ---- EdgeCollider2D ----

void EdgeCollider2D::Read(const engine::FieldReader& fields) {
    ReadCommon(fields);
    const nlohmann::json* raw = fields.Raw("points");
    // Without the field the current points stay.
    if (!raw) return;
    if (!raw->is_array() || raw->size() < 2)
        fields.Fail("points", "expected an array of at least two points");
    // Collected apart from `points`, which is replaced only once the whole array has passed the
    // checks.
    std::vector<engine::Vec2> read;
    for (const auto& point : *raw) {
        if (!point.is_array() || point.size() != 2 || !point[0].is_number() || !point[1].is_number()) {
            fields.Fail("points", "expected every point as [x, y]");
        }
        read.push_back({point[0].get<float>(), point[1].get<float>()});
    }
    points = std::move(read);
}

void EdgeCollider2D::SetPoints(std::vector<engine::Vec2> value) {
    // AddShapes reads `points.front()` unconditionally, so a list that is too short must not get
    // in.
    if (value.size() < 2) {
        engine::Log::Error("EdgeCollider2D on '" + Owner().name +
                           "': an edge needs at least two points; kept the old ones");
        return;
    }
    points = std::move(value);
    MarkShapeChanged();
}

void EdgeCollider2D::AddShapes(const Placement& place, b2Body& body, b2FixtureDef& def) {
    // One two-sided segment per pair of points (Box2D's chains collide from one side only).
    // Segments too short for Box2D are left out.
    b2Vec2 from = ToB2(place.Apply(Offset() + points.front()));
    for (std::size_t i = 1; i < points.size(); ++i) {
        const b2Vec2 to = ToB2(place.Apply(Offset() + points[i]));
        // `from` stays put when a point is skipped, so short steps add up instead of leaving a
        // gap. With a slop of 0.005, points at 0, 0.003 and 0.006 give one segment from 0 to
        // 0.006. If all points lie that close together, the collider gets no fixture.
        if (b2DistanceSquared(from, to) <= b2_linearSlop * b2_linearSlop) continue;
        b2EdgeShape shape;
        shape.SetTwoSided(from, to);
        def.shape = &shape;
        fixtures.push_back(body.CreateFixture(&def));
        from = to;
    }
}

}  // namespace physics
