#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/physics/Placement.h"

class b2Body;
class b2Fixture;
struct b2FixtureDef;

namespace physics {

class Rigidbody2D;
class World;

// The Box2D shapes of a collider. Nearly every collider has one (a box, a circle), kept in
// place: a collider placed in the world allocates nothing for its list (a new row of the dig
// column places dozens at once). An edge of many segments moves its shapes to the heap.
class FixtureList {
public:
    FixtureList() = default;
    FixtureList(const FixtureList&) = delete;
    FixtureList& operator=(const FixtureList&) = delete;

    b2Fixture** begin() { return data(); }
    b2Fixture** end() { return data() + count; }
    b2Fixture* const* begin() const { return data(); }
    b2Fixture* const* end() const { return data() + count; }
    std::size_t size() const { return count; }
    bool empty() const { return count == 0; }
    // Keeps the room it has.
    void clear() { count = 0; }
    void push_back(b2Fixture* fixture);
    // Removes every entry of the fixture.
    void Erase(const b2Fixture* fixture);

private:
    b2Fixture** data() { return heap ? heap.get() : &single; }
    b2Fixture* const* data() const { return heap ? heap.get() : &single; }

    b2Fixture* single = nullptr;
    std::unique_ptr<b2Fixture*[]> heap;
    std::size_t count = 0;
    std::size_t capacity = 1;
};

// A collision shape on a scene object, placed by the object's world transform (position,
// rotation and scale), so moving a parent moves its children's colliders. Its shapes join the
// nearest Rigidbody2D on the object or a parent; without one the collider is static.
// A trigger collider reports overlaps (enter, then stay on every step) and is never pushed.
//
// Authored fields of every collider: "offset" ([x, y], in the object's own axes), "friction",
// "bounciness", "density" and "isTrigger".
class Collider2D : public engine::Component {
public:
    void Read(const engine::FieldReader& fields) override;
    void Awake() override;
    void OnDestroy() override;

    bool IsTrigger() const { return isTrigger; }
    void SetTrigger(bool value);
    engine::Vec2 Offset() const { return offset; }
    void SetOffset(engine::Vec2 value);
    float Friction() const { return friction; }
    void SetFriction(float value);
    float Bounciness() const { return bounciness; }
    void SetBounciness(float value);

    // The body whose shapes include this collider's (null for a static collider); valid after
    // the physics world's next step or query.
    Rigidbody2D* AttachedRigidbody() const { return attached; }
    // Whether a world point lies inside the collider's shapes as the world last placed them.
    bool OverlapPoint(engine::Vec2 point) const;

protected:
    // Adds the collider's shapes to `body` with the material in `def`. `place` maps a point
    // given in the collider object's own axes (before the offset) into the body's frame.
    virtual void AddShapes(const Placement& place, b2Body& body, b2FixtureDef& def) = 0;
    // Shape fields changed: rebuild the shapes before the next step.
    void MarkShapeChanged() {
        shapeDirty = true;
        syncedAt = 0;
    }
    void ReadCommon(const engine::FieldReader& fields);

private:
    friend class World;
    enum class Placed : std::uint8_t { Nowhere, OnBody, OwnStatic, OwnSensor };

    // Kept by the world; what every step reads comes first, together.
    std::uint64_t bodyEpoch = 0;  // the world's body epoch when `attached` was resolved
    // The scene's change count (SceneObject::ChangesSoFar) when the shapes were last found in
    // line with the objects; 0 when they must be looked at again.
    std::uint64_t syncedAt = 0;
    Rigidbody2D* attached = nullptr;  // the nearest body on the object or a parent
    // The object's parent at `syncedAt`: while none of its children changed since, neither did
    // the object (known without reading the object). A handle: the object may have left it,
    // and it may be gone.
    engine::Handle<const engine::SceneObject> syncedParent;
    Placed placed = Placed::Nowhere;
    bool shapeDirty = true;
    bool isTrigger = false;
    Rigidbody2D* placedWith = nullptr;  // the body that carries our shapes (OnBody)
    Placement shapePlacement;           // where the current shapes were placed (own body: in
                                        // the world; on a body: relative to it)
    engine::Vec2 syncedBodyScale;       // the scale of `attached` at `syncedAt` (shapes on a
                                        // child of the body's object carry it)
    std::uint64_t fingerprint = 0;      // the chain up to `attached` (or the root) then
    bool placedSolid = false;           // the shapes were placed as solid (not trigger) ones
    bool registered = false;
    b2Body* ownBody = nullptr;  // the collider's own body, when it has one
    std::size_t registryIndex = 0;

    // Authored.
    engine::Vec2 offset;
    float friction = 0.4f;
    float bounciness = 0;
    float density = 1;

protected:
    FixtureList fixtures;
};

// A rectangle of "size" ([w, h], default [1, 1]) centred on the offset.
class BoxCollider2D final : public Collider2D {
public:
    void Read(const engine::FieldReader& fields) override;
    engine::Vec2 Size() const { return size; }
    void SetSize(engine::Vec2 value);

protected:
    void AddShapes(const Placement& place, b2Body& body, b2FixtureDef& def) override;

private:
    engine::Vec2 size{1, 1};
};

// A circle of "radius" (default 0.5) around the offset; scaled by the larger scale axis.
class CircleCollider2D final : public Collider2D {
public:
    void Read(const engine::FieldReader& fields) override;
    float Radius() const { return radius; }
    void SetRadius(float value);

protected:
    void AddShapes(const Placement& place, b2Body& body, b2FixtureDef& def) override;

private:
    float radius = 0.5f;
};

// A line through "points" ([[x, y], ...], at least two; default [[-0.5, 0], [0.5, 0]]), solid
// from both sides.
class EdgeCollider2D final : public Collider2D {
public:
    void Read(const engine::FieldReader& fields) override;
    const std::vector<engine::Vec2>& Points() const { return points; }
    void SetPoints(std::vector<engine::Vec2> value);

protected:
    void AddShapes(const Placement& place, b2Body& body, b2FixtureDef& def) override;

private:
    std::vector<engine::Vec2> points{{-0.5f, 0}, {0.5f, 0}};
};

}  // namespace physics
