/*
 * Connects the type names written in data files to C++ classes. Components, data assets and
 * polymorphic records each go through a registry of their own, and a name must be registered
 * before data that uses it is read.
 */
#include "gameplay_framework/GameplayFrameworkRegistry.h"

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

void RegisterGameplayFrameworkComponents() {
    // The strings are part of the data format: renaming a class leaves the data valid, but
    // changing its string breaks each file that names it.
    engine::ComponentRegistry::Register<AchievementManager>("AchievementManager");
    engine::ComponentRegistry::Register<BagManager>("BagManager");
    engine::ComponentRegistry::Register<EntityModifierCom>("EntityModifierCom");

    // Data-asset types, by the name their files give in "assetType".
    KindRegistry<DataAsset>::Register<AttributeKey>("AttributeKey");
    KindRegistry<DataAsset>::Register<TagSO>("TagSO");
    KindRegistry<DataAsset>::Register<AchievementSO>("AchievementSO");
    KindRegistry<DataAsset>::Register<GameEventModel>("GameEventModel");
    KindRegistry<DataAsset>::Register<GameTriggerSO>("GameTriggerSO");
    KindRegistry<DataAsset>::Register<DamageTypeModel>("DamageTypeModel");
    KindRegistry<DataAsset>::Register<UnlockKey>("UnlockKey");
    KindRegistry<DataAsset>::Register<ItemModel>("ItemModel");

    // Kinds of the polymorphic records, by the name their records give in "kind".
    KindRegistry<AchievementLogic>::Register<ReachCave>("ReachCave");
    // Kinds are registered per base class, so this name is found where a TriggerAction is
    // expected. GameTrigger needs no entry, since its ReadList creates it directly.
    KindRegistry<TriggerAction>::Register<PlaySound>("PlaySound");
}
