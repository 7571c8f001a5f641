#include "gameplay/ToolDigEntity.h"

#include <algorithm>
#include <string>

#include "framework/GameLocator.h"
#include "framework/GameMathUtils.h"
#include "gameplay/DigBlockEntity.h"
#include "gameplay/GameDataSO.h"
#include "gameplay/GameMainManager.h"
#include "gameplay/ModelCom.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Sprite.h"

namespace {
constexpr float DiggerSize = 0.8f;        // world units, the sprite's longer side
constexpr float ThrowUpSpeed = 5.0f;      // the least upward speed after a hit
constexpr int TiltMin = -5, TiltEnd = 5;  // tilt per hit: whole degrees from -5 to 4
}  // namespace

void ToolDigEntity::SetInfo(const ToolInfo* value) {
    info = value;
    idleTime = 0;
    if (!info) return;
    health = info->health;
    damage = std::max(info->damage, 1);
    ModelCom::SetSprite(Owner(), render::Sprite::Load("Sprites/Tools/" + info->bulletUrl), DiggerSize, true);
    // Read once: an enhancement bought during the dig counts from the next one.
    extraDamage = 0;
    GameLocator* locator = GameLocator::Instance();
    GameMainManager* mgr = locator ? locator->GameMainManager.Get() : nullptr;
    if (mgr && mgr->so && mgr->so->enhanceDataSO) {
        if (EnhanceItem* item = mgr->so->enhanceDataSO->AddToolDamageItem(); item && item->level > 0)
            extraDamage += item->IntValue();
    }
}

void ToolDigEntity::OnCollisionEnter(const engine::Contact& contact) {
    if (health <= 0) {
        engine::Destroy(Owner());
        return;
    }
    auto* block = contact.other ? contact.other->GetComponent<DigBlockEntity>() : nullptr;
    if (!block || block->IsDead()) return;

    if (auto* body = GetComponent<physics::Rigidbody2D>()) {
        const engine::Vec2 v = body->Velocity();
        body->SetVelocity({v.x, std::max(v.y, ThrowUpSpeed)});
    }
    Owner().SetRotation(Owner().Rotation() + static_cast<float>(engine::Random::Range(TiltMin, TiltEnd)));

    // Never more than the block has left: the digger wears only by what it really dug.
    const int hit = std::min({damage, health, block->attributeSet.HP().IntValue()});
    block->TakeDamage(static_cast<float>(hit + extraDamage));
    health -= hit;
    idleTime = 0;
    if (health <= 0) engine::Destroy(Owner());
}

void ToolDigEntity::FixedUpdate() {
    if (Owner().IsDestroying()) return;
    idleTime += engine::Time::FixedDeltaTime;
    const bool belowScreen = Owner().Position().y < GameMathUtils::gameYBottom - BelowScreenMargin;
    if (idleTime >= IdleLimit || belowScreen) WearOut();
}

void ToolDigEntity::WearOut() {
    ++strandedCount;
    health = 0;
    engine::Destroy(Owner());
}
