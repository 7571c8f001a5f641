#include "gameplay/GameMainManager.h"

#include "framework/GameLocator.h"
#include "gameplay/MobEntity.h"
#include "gameplay/ToolEntity.h"
#include "gameplay/WeaponEntity.h"
#include "platform/engine/Template.h"

// Stub: the economy, grids and merging are filled in next.

void GameMainManager::Read(const engine::FieldReader& fields) {
    prettyPrint = fields.Bool("prettyPrint");
    const DataReader reader = DataReader::ForComponentField(fields.Raw("so"), "so", fields.File(),
                                                            "GameMainManager", DataAssetRegistry::Shared());
    so = reader.Asset<GameDataSO>("so");
}

void GameMainManager::Money(int value) {
    money = value < CurrencyCap ? value : CurrencyCap;
}
void GameMainManager::Stone(int value) {
    stone = value < CurrencyCap ? value : CurrencyCap;
}
GameMainManager::AddResult GameMainManager::WeaponAdd(const WeaponInfo*) {
    return AddResult::Full;
}
GameMainManager::AddResult GameMainManager::ToolAdd(const ToolInfo*) {
    return AddResult::Full;
}
GameMainManager::MergeResult GameMainManager::WeaponOperation(int, int, int, int) {
    return MergeResult::Same;
}
GameMainManager::MergeResult GameMainManager::ToolOperation(int, int, int, int) {
    return MergeResult::Same;
}
bool GameMainManager::LevelUpWeapon(WeaponEntity*) {
    return false;
}
bool GameMainManager::LevelUpTool(ToolEntity*) {
    return false;
}
const MobInfo* GameMainManager::mobInfo() const {
    return so ? GetInRangeRef(so->battleCaveDataSO->mobInfoes, curCaveLevel) : nullptr;
}
const MobInfo* GameMainManager::bossInfo() const {
    return so ? GetInRangeRef(so->battleCaveDataSO->bossInfoes, curCaveLevel) : nullptr;
}
void GameMainManager::RegisterEvents() {
    EventManager* events = GameLocator::Instance() ? GameLocator::Instance()->EventManager.Get() : nullptr;
    if (!events) return;
    events->AddListener(GameEventType::OnEntityDeath,
                        EventManager::ContextListener::Of(this, &GameMainManager::__OnEntityDeath));
    events->AddListener(GameEventType::OnDigBlockDeath,
                        EventManager::ContextListener::Of(this, &GameMainManager::__OnDigBlockDeath));
}
void GameMainManager::UnregisterEvents() {
    EventManager* events = GameLocator::Instance() ? GameLocator::Instance()->EventManager.Get() : nullptr;
    if (!events) return;
    events->RemoveListener(GameEventType::OnEntityDeath,
                           EventManager::ContextListener::Of(this, &GameMainManager::__OnEntityDeath));
    events->RemoveListener(GameEventType::OnDigBlockDeath,
                           EventManager::ContextListener::Of(this, &GameMainManager::__OnDigBlockDeath));
}
