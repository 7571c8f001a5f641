#pragma once

#include "framework/LazyMonoHandle.h"
#include "gameplay/BulletEntity.h"
#include "gameplay/Entity.h"

class GameMainManager;
class MobEntity;
struct WeaponInfo;

// A weapon standing in a cell of the weapon grid: every frame of the game tick it picks a mob,
// waits for its attack interval and fires one bullet at a time from the shooting point.
class WeaponEntity final : public Entity {
public:
    static constexpr int ATTACK_ITVAL = 2;

    const WeaponInfo* info = nullptr;
    float attackTimer = 0;
    float delayTimer = 0;
    engine::Handle<MobEntity> target;

    // The callbacks every weapon gives its bullets (one pair for the whole game).
    static const ::BulletFilter BulletFilter;
    static const ::BulletOnHit BulletOnHit;

    GameMainManager* mgr();
    // Stores the level and restarts the attack timer.
    void SetInfo(const WeaponInfo* value);
    // One frame of the weapon.
    void DoTick(float delta);
    // The bullet in flight, if any.
    BulletEntity* Bullet() const { return bullet.Get(); }

private:
    // Copies the bullet template at the shooting point and sends it towards the mob. The
    // bullet's `data` is a handle to this weapon (engine::Handle<WeaponEntity>).
    void Fire(GameMainManager& manager, MobEntity& aim);

    engine::Handle<BulletEntity> bullet;
    LazyMonoHandle<GameMainManager> _mgr;
};
