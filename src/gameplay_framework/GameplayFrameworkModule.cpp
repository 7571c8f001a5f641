#include "gameplay_framework/GameplayFrameworkModule.h"

#include "gameplay_framework/AchievementManager.h"
#include "gameplay_framework/AttributeKey.h"
#include "gameplay_framework/BagManager.h"
#include "gameplay_framework/DataAssets.h"
#include "gameplay_framework/EntityModifierCom.h"
#include "gameplay_framework/GameTrigger.h"
#include "gameplay_framework/ItemModel.h"
#include "gameplay_framework/Tags.h"
#include "gameplay_framework/TriggerAssets.h"
#include "platform/engine/ComponentRegistry.h"

namespace game::gameplay_framework {

void RegisterComponents() {
    using engine::ComponentRegistry;
    ComponentRegistry::Register<AchievementManager>("AchievementManager");
    ComponentRegistry::Register<BagManager>("BagManager");
    ComponentRegistry::Register<EntityModifierCom>("EntityModifierCom");
}

void RegisterDataAssets() {
    using Assets = KindRegistry<DataAsset>;
    Assets::Register<AttributeKey>("AttributeKey");
    Assets::Register<TagSO>("TagSO");
    Assets::Register<AchievementSO>("AchievementSO");
    Assets::Register<GameEventModel>("GameEventModel");
    Assets::Register<GameTriggerSO>("GameTriggerSO");
    Assets::Register<DamageTypeModel>("DamageTypeModel");
    Assets::Register<UnlockKey>("UnlockKey");
    Assets::Register<ItemModel>("ItemModel");
}

void RegisterRecordKinds() {
    KindRegistry<AchievementLogic>::Register<ReachCave>("ReachCave");
    KindRegistry<TriggerAction>::Register<PlaySound>("PlaySound");
}

}  // namespace game::gameplay_framework
