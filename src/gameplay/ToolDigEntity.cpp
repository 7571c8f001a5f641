#include "gameplay/ToolDigEntity.h"

#include <algorithm>
#include <cmath>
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
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/physics/World.h"
#include "platform/render/Sprite.h"

namespace {
constexpr float DiggerSize = 0.8f;        // world units, the sprite's longer side
constexpr float ThrowUpSpeed = 5.0f;      // the least upward speed after a hit
constexpr int TiltMin = -5, TiltEnd = 5;  // tilt per hit: whole degrees from -5 to 4
constexpr float TouchMargin = 0.05f;      // how close a block counts as touched
}  // namespace

void ToolDigEntity::SetInfo(const ToolInfo* value) {
    info = value;
    if (!info) return;
    health = info->health;
    damage = std::max(info->damage, 1);
    ModelCom::SetSprite(Owner(), render::Sprite::Load(info->DiggerPath()), DiggerSize, true);
    // Read once: an enhancement bought during the dig counts from the next one.
    extraDamage = 0;
    GameMainManager* mgr = GameLocator::LiveMainManager();
    if (mgr && mgr->so && mgr->so->enhanceDataSO) {
        if (EnhanceItem* item = mgr->so->enhanceDataSO->AddToolDamageItem(); item && item->level > 0)
            extraDamage += item->IntValue();
    }
}

void ToolDigEntity::OnCollisionEnter(const engine::Contact& contact) {
    // Also catches a digger whose health was never set, as it starts at 0.
    if (health <= 0) {
        engine::Destroy(Owner());
        return;
    }
    auto* block = contact.other ? contact.other->GetComponent<DigBlockEntity>() : nullptr;
    if (!block || block->IsDead()) return;
    Hit(*block);
}

void ToolDigEntity::Hit(DigBlockEntity& block) {
    if (auto* body = GetComponent<physics::Rigidbody2D>()) {
        const engine::Vec2 v = body->Velocity();
        // Sideways speed is kept and a faster rise is not slowed: -3 becomes 5, 7 stays 7.
        body->SetVelocity({v.x, std::max(v.y, ThrowUpSpeed)});
    }
    Owner().SetRotation(Owner().Rotation() + static_cast<float>(engine::Random::Range(TiltMin, TiltEnd)));

    // Never more than the block has left: the digger wears only by what it really dug.
    const int hit = std::min({damage, health, block.attributeSet.HP().IntValue()});
    // The bonus is added after the limit, so it costs no durability. With damage 5, health 3, a
    // block at 10 and a bonus of 2, the block is dealt 5 and the digger loses 3.
    block.TakeDamage(static_cast<float>(hit + extraDamage));
    health -= hit;
    restTime = 0;
    noHitTime = 0;
    if (health <= 0) engine::Destroy(Owner());
}

void ToolDigEntity::FixedUpdate() {
    // A digger already on its way out must not hit again or be counted as stranded twice.
    if (Owner().IsDestroying()) return;
    const float step = engine::Time::FixedDeltaTime;
    noHitTime += step;
    const auto* body = GetComponent<physics::Rigidbody2D>();
    const bool resting = !body || body->Velocity().Length() < RestSpeed;
    // One step at or above RestSpeed starts the count again; a digger without a body counts as
    // resting.
    restTime = resting ? restTime + step : 0;

    if (Owner().Position().y < GameMathUtils::gameYBottom - BelowScreenMargin || noHitTime >= NoHitLimit) {
        WearOut();
    } else if (restTime >= RestLimit) {
        // Hit clears restTime, so a digger that stays put must rest for another RestLimit before
        // its next hit here.
        if (DigBlockEntity* block = TouchedBlock()) {
            ++restingHitCount;
            Hit(*block);
        } else {
            WearOut();
        }
    }
}

DigBlockEntity* ToolDigEntity::TouchedBlock() const {
    // The circle around the digger's shape, a little wider.
    float reach = 0;
    engine::Vec2 offset;
    if (const auto* circle = GetComponent<physics::CircleCollider2D>()) {
        reach = circle->Radius();
        offset = circle->Offset();
    } else if (const auto* box = GetComponent<physics::BoxCollider2D>()) {
        // Half the diagonal, so the circle covers the box at any tilt.
        reach = box->Size().Length() * 0.5f;
        offset = box->Offset();
    } else {
        return nullptr;
    }
    const engine::Vec3 scale = Owner().LossyScale();
    // The larger scale is used, without its sign, so a mirrored object still gets a positive
    // reach. The margin is added after scaling and stays in world units: radius 0.4 at scale (-2,
    // 1) gives 0.85.
    reach = reach * std::max(std::abs(scale.x), std::abs(scale.y)) + TouchMargin;
    const engine::Vec2 centre = Owner().TransformPoint(offset).XY();
    for (physics::Collider2D* collider : physics::World::Instance().OverlapCircle(centre, reach, false)) {
        auto* block = collider->Owner().GetComponent<DigBlockEntity>();
        if (block && !block->IsDead() && !block->Owner().IsDestroying()) return block;
    }
    return nullptr;
}

void ToolDigEntity::WearOut() {
    ++strandedCount;
    // With health at 0, a contact that still arrives takes the early exit in OnCollisionEnter
    // instead of dealing a hit.
    health = 0;
    engine::Destroy(Owner());
}
