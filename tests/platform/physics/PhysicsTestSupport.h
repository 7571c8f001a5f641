#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/physics/World.h"
#include "support/TestSupport.h"

namespace physicstest {

using engine::Vec2;

// Records every contact report its object receives; optional hooks run inside the callbacks.
class Recorder : public engine::Component {
public:
    using Hook = std::function<void(Recorder&, const engine::Contact&)>;

    void OnCollisionEnter(const engine::Contact& contact) override {
        collisions.push_back(contact);
        if (onCollision) onCollision(*this, contact);
    }
    void OnTriggerEnter(const engine::Contact& contact) override {
        enters.push_back(contact);
        if (onEnter) onEnter(*this, contact);
    }
    void OnTriggerStay(const engine::Contact& contact) override {
        stays.push_back(contact);
        if (onStay) onStay(*this, contact);
    }

    // Reports whose other object is `other`.
    static int From(const std::vector<engine::Contact>& seen, const engine::SceneObject* other) {
        int n = 0;
        for (auto& c : seen)
            n += c.other == other ? 1 : 0;
        return n;
    }

    std::vector<engine::Contact> collisions, enters, stays;
    Hook onCollision, onEnter, onStay;
};

// Moves its object to a position chosen per physics step, in its physics callback, the way
// bullets move (before the world steps).
class Mover : public engine::Component {
public:
    void FixedUpdate() override {
        if (path) Owner().SetPosition(path(step++));
    }
    std::function<engine::Vec3(int)> path;
    int step = 0;
};

// Objects with bodies and colliders made in code, stepped by hand, over the engine test `Base`
// (the game's tests use the same helpers over their own fixture).
template <class Base>
class PhysicsFixture : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        physics::RegisterComponents();
    }
    engine::SceneObject& Make(const std::string& name, Vec2 position, engine::SceneObject* parent = nullptr) {
        engine::SceneObject& o = engine::Engine::Instance().CreateObject(name, parent);
        if (parent) {
            o.SetLocalPosition(position);
        } else {
            o.SetPosition(position);
        }
        o.AddComponent<Recorder>();
        return o;
    }
    static physics::Rigidbody2D& Body(engine::SceneObject& o, physics::BodyType type) {
        auto& rb = o.AddComponent<physics::Rigidbody2D>();
        rb.SetType(type);
        return rb;
    }
    static physics::BoxCollider2D& Box(engine::SceneObject& o, Vec2 size, bool trigger = false) {
        auto& c = o.AddComponent<physics::BoxCollider2D>();
        c.SetSize(size);
        c.SetTrigger(trigger);
        return c;
    }
    static physics::CircleCollider2D& Circle(engine::SceneObject& o, float radius, bool trigger = false) {
        auto& c = o.AddComponent<physics::CircleCollider2D>();
        c.SetRadius(radius);
        c.SetTrigger(trigger);
        return c;
    }
    static Recorder& Seen(engine::SceneObject& o) { return *o.GetComponent<Recorder>(); }
    // One physics step: the components' physics callbacks, then the world.
    static void Step(int count = 1) {
        for (int i = 0; i < count; ++i)
            engine::Engine::Instance().RunFixedStep();
    }
    static physics::World& World() { return physics::World::Instance(); }
};

using PhysicsTest = PhysicsFixture<testsupport::EngineTest>;

}  // namespace physicstest
