// One physics step of a dig-like scene through the physics layer, against a bare Box2D world
// holding the same bodies, measured in the same run: 18 dynamic circles (diggers) bouncing in
// a column of 78 static blocks between two static walls (80 static boxes), and 18 kinematic
// triggers (bullets) flying up through the empty battle area above.
//
// Each iteration steps both worlds once (alternating which goes first) and times each step on
// its own; the iteration time is the layer's step. Counters: layer_us and bare_us (mean step),
// ratio (layer / bare; the target is 1.1 at most), allocs_per_step (the layer's heap
// allocations per step; Box2D's own pools are not counted) and the mean number of contacts in
// each world (equal work: both worlds simulate the same motion).
//
// Every 150 steps (3 s of play) both scenes are put back to their starting state, untimed, so
// the diggers keep falling and bouncing instead of coming to rest.

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/physics/World.h"

namespace {
std::atomic<long> allocations{0};
}  // namespace

// Counts the heap allocations (the layer must make none per step). GCC cannot see that the
// matching delete below frees what this new allocated.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop

namespace {

using Clock = std::chrono::steady_clock;
using engine::Vec2;

constexpr int Columns = 6;
constexpr int Rows = 13;
constexpr int Diggers = 18;
constexpr int Bullets = 18;
constexpr int EpisodeSteps = 150;
constexpr float Block = 1.0f;
constexpr float DiggerRadius = 0.3f;
constexpr float DiggerBounciness = 0.8f;
constexpr float Friction = 0.4f;
constexpr float BulletRadius = 0.1f;
constexpr Vec2 ColumnTopLeft{-3, 0};
constexpr Vec2 BulletVelocity{0, 6};

Vec2 BlockCentre(int column, int row) {
    return {Block * static_cast<float>(column) + Block * 0.5f,
            -Block * static_cast<float>(row) - Block * 0.5f};
}
struct Wall {
    Vec2 centre, size;
};
constexpr Wall Walls[2] = {{{-3.25f, -6.5f}, {0.5f, 14}}, {{3.25f, -6.5f}, {0.5f, 14}}};

Vec2 DiggerStart(int i) {
    return {-2.5f + static_cast<float>(i % Columns), 1.0f + 0.8f * static_cast<float>(i / Columns)};
}
Vec2 DiggerVelocity(int i) {
    return {static_cast<float>(i % 5) - 2.0f, 0};
}
Vec2 BulletStart(int i) {
    return {-3.0f + 0.35f * static_cast<float>(i), 4.0f};
}

b2Vec2 B2(Vec2 v) {
    return {v.x, v.y};
}

// The scene through the physics layer: scene objects with bodies and colliders, the blocks
// children of one column root as the dig column builds them.
struct LayerScene {
    std::vector<engine::SceneObject*> diggers, bullets;
    std::vector<physics::Rigidbody2D*> diggerBodies;

    LayerScene() {
        auto& engine = engine::Engine::Instance();
        auto& root = engine.CreateObject("digBlockRoot");
        root.SetPosition(ColumnTopLeft);
        for (int row = 0; row < Rows; ++row) {
            for (int column = 0; column < Columns; ++column) {
                auto& block = engine.CreateObject("Block", &root);
                block.SetLocalPosition(BlockCentre(column, row));
                block.AddComponent<physics::BoxCollider2D>().SetSize({Block, Block});
            }
        }
        for (const Wall& w : Walls) {
            auto& wall = engine.CreateObject("Wall");
            wall.SetPosition(w.centre);
            wall.AddComponent<physics::BoxCollider2D>().SetSize(w.size);
        }
        for (int i = 0; i < Diggers; ++i) {
            auto& digger = engine.CreateObject("Digger");
            auto& body = digger.AddComponent<physics::Rigidbody2D>();
            auto& circle = digger.AddComponent<physics::CircleCollider2D>();
            circle.SetRadius(DiggerRadius);
            circle.SetBounciness(DiggerBounciness);
            circle.SetFriction(Friction);
            diggers.push_back(&digger);
            diggerBodies.push_back(&body);
        }
        for (int i = 0; i < Bullets; ++i) {
            auto& bullet = engine.CreateObject("Bullet");
            auto& body = bullet.AddComponent<physics::Rigidbody2D>();
            body.SetType(physics::BodyType::Kinematic);
            auto& circle = bullet.AddComponent<physics::CircleCollider2D>();
            circle.SetRadius(BulletRadius);
            circle.SetTrigger(true);
            bullets.push_back(&bullet);
        }
        Reset();
    }
    void Reset() {
        for (int i = 0; i < Diggers; ++i) {
            diggers[i]->SetPosition(DiggerStart(i));
            diggers[i]->SetRotation(0);
            diggerBodies[i]->SetVelocity(DiggerVelocity(i));
            diggerBodies[i]->SetAngularVelocity(0);
        }
        for (int i = 0; i < Bullets; ++i) {
            bullets[i]->SetPosition(BulletStart(i));
            bullets[i]->GetComponent<physics::Rigidbody2D>()->SetVelocity(BulletVelocity);
        }
        physics::World::Instance().SyncTransforms();
    }
    static void Step() { physics::World::Instance().FixedStep(); }
    static int Contacts() { return physics::World::Instance().ContactCount(); }
};

// The same bodies in a Box2D world of its own, with the layer's mass for the diggers.
struct BareScene {
    b2World world{B2(physics::World::DefaultGravity)};
    std::vector<b2Body*> diggers, bullets;

    BareScene() {
        for (int row = 0; row < Rows; ++row) {
            for (int column = 0; column < Columns; ++column)
                AddBox(ColumnTopLeft + BlockCentre(column, row), {Block, Block});
        }
        for (const Wall& w : Walls)
            AddBox(w.centre, w.size);
        for (int i = 0; i < Diggers; ++i) {
            b2FixtureDef fixture;
            fixture.density = 1;
            fixture.friction = Friction;
            fixture.restitution = DiggerBounciness;
            b2Body* body = AddCircle(b2_dynamicBody, DiggerRadius, fixture);
            b2MassData mass;
            body->GetMassData(&mass);
            mass.I *= 1.0f / mass.mass;
            mass.mass = 1;
            body->SetMassData(&mass);
            diggers.push_back(body);
        }
        for (int i = 0; i < Bullets; ++i) {
            b2FixtureDef fixture;
            fixture.isSensor = true;
            bullets.push_back(AddCircle(b2_kinematicBody, BulletRadius, fixture));
        }
        Reset();
    }
    // A body of one circle with the material in `fixture`.
    b2Body* AddCircle(b2BodyType type, float radius, b2FixtureDef fixture) {
        b2BodyDef def;
        def.type = type;
        b2Body* body = world.CreateBody(&def);
        b2CircleShape circle;
        circle.m_radius = radius;
        fixture.shape = &circle;
        body->CreateFixture(&fixture);
        return body;
    }
    void AddBox(Vec2 centre, Vec2 size) {
        b2BodyDef def;
        def.position = B2(centre);
        b2Body* body = world.CreateBody(&def);
        b2PolygonShape box;
        box.SetAsBox(size.x * 0.5f, size.y * 0.5f);
        b2FixtureDef fixture;
        fixture.shape = &box;
        fixture.density = 1;
        fixture.friction = Friction;
        body->CreateFixture(&fixture);
    }
    void Reset() {
        for (int i = 0; i < Diggers; ++i) {
            diggers[i]->SetTransform(B2(DiggerStart(i)), 0);
            diggers[i]->SetLinearVelocity(B2(DiggerVelocity(i)));
            diggers[i]->SetAngularVelocity(0);
            diggers[i]->SetAwake(true);
        }
        for (int i = 0; i < Bullets; ++i) {
            bullets[i]->SetTransform(B2(BulletStart(i)), 0);
            bullets[i]->SetLinearVelocity(B2(BulletVelocity));
        }
    }
    void Step() { world.Step(0.02f, 8, 3); }
    int Contacts() const { return world.GetContactCount(); }
};

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

void BM_DigSceneStep(benchmark::State& state) {
    physics::RegisterComponents();
    engine::Engine::Instance().Reset();
    {
        LayerScene layer;
        BareScene bare;
        double layerSeconds = 0, bareSeconds = 0;
        long steps = 0, layerAllocations = 0, layerContacts = 0, bareContacts = 0;
        int inEpisode = 0;
        for (auto _ : state) {
            if (inEpisode == EpisodeSteps) {
                layer.Reset();
                bare.Reset();
                inEpisode = 0;
            }
            ++inEpisode;
            Clock::duration layerTime{}, bareTime{};
            auto timeLayer = [&] {
                const long before = allocations.load(std::memory_order_relaxed);
                const auto t0 = Clock::now();
                LayerScene::Step();
                layerTime = Clock::now() - t0;
                layerAllocations += allocations.load(std::memory_order_relaxed) - before;
            };
            auto timeBare = [&] {
                const auto t0 = Clock::now();
                bare.Step();
                bareTime = Clock::now() - t0;
            };
            if (steps % 2 == 0) {
                timeLayer();
                timeBare();
            } else {
                timeBare();
                timeLayer();
            }
            layerSeconds += Seconds(layerTime);
            bareSeconds += Seconds(bareTime);
            layerContacts += LayerScene::Contacts();
            bareContacts += bare.Contacts();
            ++steps;
            state.SetIterationTime(Seconds(layerTime));
        }
        const double n = static_cast<double>(steps);
        state.counters["layer_us"] = layerSeconds / n * 1e6;
        state.counters["bare_us"] = bareSeconds / n * 1e6;
        state.counters["ratio"] = layerSeconds / bareSeconds;
        state.counters["allocs_per_step"] = static_cast<double>(layerAllocations) / n;
        state.counters["layer_contacts"] = static_cast<double>(layerContacts) / n;
        state.counters["bare_contacts"] = static_cast<double>(bareContacts) / n;
    }
    engine::Engine::Instance().Reset();
}
BENCHMARK(BM_DigSceneStep)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
