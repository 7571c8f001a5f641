#include "gameplay/DigBlockEntity.h"

#include <string>

#include "framework/EventManager.h"
#include "framework/GameLocator.h"
#include "gameplay/GameDataSO.h"
#include "gameplay/GameMainManager.h"
#include "gameplay/ModelCom.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Template.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"

void DigBlockEntity::Read(const engine::FieldReader& fields) {
    infoIndex = fields.Int("infoIndex", -1);
}

// A block placed by hand in a scene takes its kind from its authored index.
void DigBlockEntity::Start() {
    Entity::Start();
    if (info || infoIndex < 0) return;
    GameMainManager* mgr = GameLocator::LiveMainManager();
    if (!mgr || !mgr->so) return;
    const DigBlockInfo* kind = SafeGetRef(mgr->so->digDataSO->digBlockInfoes, infoIndex);
    if (!kind) {
        engine::Log::Error("方块 '" + Owner().name + "' 的 infoIndex " + std::to_string(infoIndex) +
                           " 超出了 digBlockInfoes 的范围");
        return;
    }
    SetInfo(kind);
}

void DigBlockEntity::SetInfo(const DigBlockInfo* value) {
    info = value;
    if (!info) return;
    const auto health = static_cast<float>(info->health);
    attributeSet.MaxHP().SetBaseValue(health);
    attributeSet.HP().SetBaseValue(health);

    GameMainManager* mgr = GameLocator::LiveMainManager();
    if (!mgr || !mgr->worldData) return;
    const float size = mgr->worldData->wunit;
    ModelCom::SetSprite(Owner(), render::Sprite::Load(info->SpritePath()), size, true);
    // Solid and exactly one block, so the column is closed and the diggers land on it.
    if (auto* box = GetComponent<physics::BoxCollider2D>()) box->SetSize({size, size});
    ClipToDigGround(*mgr->worldData);
}

// The column scrolls up past the top of the dig ground as it is dug; the rows that went up
// there are not shown over the grid above it.
void DigBlockEntity::ClipToDigGround(const WorldData& world) {
    auto* model = GetComponent<ModelCom>();
    render::SpriteRenderer* renderer = model ? model->sr.Get() : nullptr;
    if (!renderer) return;
    const float height = world.blockHeight / WorldData::UiUnitsPerWorldUnit;
    renderer->clipRect = engine::Rect{world.blockSpawnPos.x, world.blockSpawnPos.y - height,
                                      world.blockWidth / WorldData::UiUnitsPerWorldUnit, height};
}

void DigBlockEntity::TakeDamage(float damage) {
    if (IsDead()) return;
    Entity::TakeDamage(damage);
    if (!IsDead()) return;
    if (GameMainManager* mgr = GameLocator::LiveMainManager(); mgr && mgr->so)
        mgr->so->soundCatalogs.agStoneDeath.Play();
    if (EventManager* bus = GameLocator::LiveEventManager())
        bus->RaiseEvent(GameEventType::OnDigBlockDeath, static_cast<Entity*>(this));
    engine::Destroy(Owner());
}
