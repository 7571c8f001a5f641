#include "gameplay/MobEntity.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "framework/EventManager.h"
#include "framework/GameLocator.h"
#include "gameplay/GameMainManager.h"
#include "gameplay/ModelCom.h"
#include "platform/engine/Engine.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "ui/GameMainPanel.h"

namespace {
constexpr float MobSpriteSize = 0.67f;
constexpr float BobHeight = 0.33f;
constexpr float BobPhasePerSecond = 0.25f;  // one full bob (2 pi) every 8 seconds

}  // namespace

void MobEntity::SetInfo(const MobInfo* value) {
    info = value;
    // MaxHP first: HP is capped by it.
    const float health = info ? static_cast<float>(info->health) : 0;
    attributeSet.MaxHP().SetBaseValue(health);
    attributeSet.HP().SetBaseValue(health);
    startPos = Owner().Position();
    t = 0;
    if (info) ModelCom::SetSprite(Owner(), render::Sprite::Load(info->SpritePath()), MobSpriteSize, true);
    GameMainManager* mgr = GameLocator::LiveMainManager();
    raiseEvent = mgr && mgr->mobBoss.Get() == this;
}

void MobEntity::DoTick(float delta) {
    t += delta * BobPhasePerSecond;
    Owner().SetPosition(startPos + engine::Vec3{0, BobHeight * std::sin(t * std::numbers::pi_v<float>), 0});
    if (hitFlash > 0) {
        hitFlash = std::max(0.0f, hitFlash - delta);
        ShowHitFlash();
    }
}

void MobEntity::ShowHitFlash() {
    const auto* model = Owner().GetComponent<ModelCom>();
    render::SpriteRenderer* renderer = model ? model->sr.Get() : nullptr;
    if (!renderer) return;
    // From the full tint at the hit to none at the end of the flash.
    const float k = HitFlashGreen + (1 - HitFlashGreen) * (1 - hitFlash / HitFlashTime);
    renderer->color = {1, k, k, renderer->color.a};
}

void MobEntity::TakeDamage(float damage) {
    if (IsDead()) return;
    Entity::TakeDamage(damage);
    if (raiseEvent) GameMainPanel::Instance()->UpdateCaveInfo();  // the boss health bar

    GameMainManager* mgr = GameLocator::LiveMainManager();
    const float hp = attributeSet.HP().BaseValue();
    if (std::isfinite(hp) && std::trunc(hp) >= 1) {
        hitFlash = HitFlashTime;
        ShowHitFlash();
        if (mgr && mgr->so) mgr->so->soundCatalogs.agSlimeHit.Play();
        return;
    }
    if (mgr && mgr->so) mgr->so->soundCatalogs.agSlimeDeath.Play();
    // The kill is paid inside this raise, while the mob is still whole.
    if (EventManager* bus = GameLocator::LiveEventManager()) {
        Entity* self = this;
        bus->RaiseEvent(GameEventType::OnEntityDeath, self, self);
    }
    engine::Destroy(Owner());
}
