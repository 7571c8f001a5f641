#include "gameplay/WeaponEntity.h"

#include "gameplay/GameMainManager.h"

// Stub: filled in next.

const ::BulletFilter WeaponEntity::BulletFilter = BulletEntity::AlwaysFilter;
const ::BulletOnHit WeaponEntity::BulletOnHit = [](BulletEntity&, Entity&) {};

GameMainManager* WeaponEntity::mgr() {
    return _mgr.Value();
}
void WeaponEntity::SetInfo(const WeaponInfo* value) {
    info = value;
    attackTimer = 0;
}
void WeaponEntity::DoTick(float) {}
