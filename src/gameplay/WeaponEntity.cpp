#include "gameplay/WeaponEntity.h"

#include "gameplay/GameMainManager.h"
#include "gameplay/MobEntity.h"
#include "gameplay/ModelCom.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Template.h"
#include "platform/render/Sprite.h"
#include "ui/GameMainPanel.h"

namespace {
constexpr float RetryDelay = 0.5f;  // seconds to wait after finding no mob to shoot
constexpr float MinSpread = 0.1f;   // the bullets start this far around the shooting point
constexpr float MaxSpread = 0.2f;
constexpr float BulletSpriteSize = 0.25f;

// The weapon a bullet was fired by: its `data` holds a handle to it (null when the bullet came
// from another firer, or when the weapon has been removed).
WeaponEntity* FiringWeapon(const BulletEntity& bullet) {
    const auto* weapon = std::any_cast<engine::Handle<WeaponEntity>>(&bullet.data);
    return weapon ? weapon->Get() : nullptr;
}
bool FiredByWeapon(const BulletEntity& bullet) {
    return std::any_cast<engine::Handle<WeaponEntity>>(&bullet.data) != nullptr;
}

// The weapon-damage enhancement's bonus, read when the bullet hits (0 until bought).
int WeaponDamageBonus(const GameMainManager* mgr) {
    if (!mgr || !mgr->so || !mgr->so->enhanceDataSO) return 0;
    const EnhanceItem* item = mgr->so->enhanceDataSO->AddWeaponDamageItem();
    return item && item->HasBought() ? item->IntValue() : 0;
}
}  // namespace

// A weapon merged away (or otherwise gone) ends its bullets at their next contact, without a hit.
const ::BulletFilter WeaponEntity::BulletFilter = [](BulletEntity& shot, Entity& hit) {
    if (FiredByWeapon(shot)) {
        WeaponEntity* weapon = FiringWeapon(shot);
        if (!weapon || weapon->Owner().IsDestroying()) {
            shot.DoDestroy();
            return false;
        }
    }
    return dynamic_cast<MobEntity*>(&hit) != nullptr;
};

// The damage follows the weapon's level at the moment of the hit.
const ::BulletOnHit WeaponEntity::BulletOnHit = [](BulletEntity& shot, Entity& hit) {
    WeaponEntity* weapon = FiringWeapon(shot);
    if (!weapon || !weapon->info) return;
    const int damage = weapon->info->damage + WeaponDamageBonus(weapon->mgr());
    hit.TakeDamage(static_cast<float>(damage));
};

GameMainManager* WeaponEntity::mgr() {
    return _mgr.Value();
}

void WeaponEntity::SetInfo(const WeaponInfo* value) {
    info = value;
    attackTimer = 0;
}

void WeaponEntity::DoTick(float delta) {
    // One bullet in flight at a time; both timers wait for it.
    if (bullet.Get()) return;
    attackTimer += delta;
    delayTimer -= delta;
    if (!(attackTimer > ATTACK_ITVAL && delayTimer <= 0)) return;

    GameMainManager* manager = mgr();
    if (!manager || !manager->so || !manager->worldData) return;
    // A target killed earlier in this frame is kept until its object is removed.
    if (target.IsDestroyed()) target = manager->GetMobTarget();
    MobEntity* aim = target.Get();
    if (!aim) {
        delayTimer = RetryDelay;
        return;
    }
    attackTimer = 0;
    Fire(*manager, *aim);
}

void WeaponEntity::Fire(GameMainManager& manager, MobEntity& aim) {
    const WeaponBuyDataSO& buyData = *manager.so->weaponBuyDataSO;
    engine::SceneObject* object = buyData.bulletRoot ? engine::Instantiate(*buyData.bulletRoot) : nullptr;
    BulletEntity* shot = object ? object->GetComponent<BulletEntity>() : nullptr;
    if (!shot) {
        engine::Log::Error("子弹模板缺少 BulletEntity，无法发射");
        if (object) engine::Destroy(*object);
        return;
    }
    bullet = shot;
    shot->bulletFilter = BulletFilter;
    shot->bulletOnHit = BulletOnHit;
    shot->data = engine::Handle<WeaponEntity>(this);

    // A small random spread around the shooting point, in the screen plane.
    const engine::Vec2 direction = engine::Random::InsideUnitCircle();
    const float radius = engine::Random::Range(MinSpread, MaxSpread);
    const engine::Vec3 shootPoint = manager.worldData->shootPoint;
    object->SetPosition(
        {shootPoint.x + direction.x * radius, shootPoint.y + direction.y * radius, shootPoint.z});

    shot->MoveTowards(aim.Owner().Position(), buyData.bulletSpeed, 0);
    if (info) {
        ModelCom::SetSprite(*object, render::Sprite::Load(info->BulletPath()), BulletSpriteSize, true);
    }
    // The weapon's cell kicks back with the shot.
    if (GameMainPanel::IsShown()) GameMainPanel::Instance()->OnWeaponFired(*this);
}
