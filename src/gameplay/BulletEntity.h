#pragma once

#include <any>
#include <functional>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

class Entity;
class BulletEntity;

using BulletFilter = std::function<bool(BulletEntity& bullet, Entity& hit)>;
using BulletOnHit = std::function<void(BulletEntity& bullet, Entity& hit)>;
using BulletOnEnd = std::function<void(BulletEntity& bullet)>;

// A projectile moved by code along its own up axis. Its trigger shape reports the shapes it
// touches; the firer's filter decides which entities count and its hit callback acts on them.
// Authored fields: "remainPenetrate" (1), "duration" (10 s).
class BulletEntity final : public engine::Component {
public:
    static const BulletFilter AlwaysFilter;

    engine::Vec3 velocity;  // own axes, world units per second
    BulletOnHit bulletOnHit;
    BulletOnEnd bulletOnEnd;
    BulletFilter bulletFilter = AlwaysFilter;
    int remainPenetrate = 1;
    float duration = 10;
    bool isOutOfBound = false;
    bool hasHit = false;
    bool destroying = false;
    std::any data;  // the firer's payload

    bool IsOutOfTime() const { return duration <= 0; }
    bool IsFirstShoot() const { return !hasHit; }
    bool IsFinalShoot() const { return remainPenetrate < 2; }

    void DoDestroy();
    void AddException(Entity& entity);
    // Aims at a world position (x and y) and sets the speed along the bullet's up axis.
    void MoveTowards(engine::Vec3 position, float speed, float offsetAngle);
    // The signed angle in degrees from straight up to d (positive to the left).
    static float AimAngle(engine::Vec2 d);

    void Read(const engine::FieldReader& fields) override;
    void FixedUpdate() override;
    // One physics step of `step` seconds: move, count down the lifetime.
    void Step(float step);
    void OnTriggerEnter(const engine::Contact& contact) override;
    void OnDestroy() override;

protected:
    std::vector<engine::Handle<Entity>> enemyEntities;  // hit or excluded: each at most once

private:
    bool IsEnemyListed(const Entity& entity) const;
};
