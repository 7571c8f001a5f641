/*
 * Ties the type names written in content files to C++ classes, so that loading by name can find
 * the class to build. Components go into one registry, while data assets and the records inside
 * them go into registries kept per base class. The three local functions each fill one of these
 * groups, and the public function at the end runs them after the platform modules have added their
 * own types. The start-up code calls it once per run, before the boot scene is loaded, because
 * that scene's components are looked up by these names.
 */
#include "app/GameComponents.h"

#include "ads/AdManager.h"
#include "audio/SceneDefaultBGM.h"
#include "audio/SoundManager.h"
#include "framework/EventManager.h"
#include "framework/GameInitor.h"
#include "framework/GameLocator.h"
#include "framework/GameProcedure.h"
#include "framework/StateMachine.h"
#include "gameplay/AreaEffect.h"
#include "gameplay/BulletEntity.h"
#include "gameplay/DigBlockEntity.h"
#include "gameplay/EnhanceSO.h"
#include "gameplay/GameDataSO.h"
#include "gameplay/GameMainManager.h"
#include "gameplay/MobEntity.h"
#include "gameplay/ModelCom.h"
#include "gameplay/ToolDigEntity.h"
#include "gameplay/ToolEntity.h"
#include "gameplay/WeaponEntity.h"
#include "gameplay_framework/AchievementManager.h"
#include "gameplay_framework/AttributeKey.h"
#include "gameplay_framework/BagManager.h"
#include "gameplay_framework/DataAssets.h"
#include "gameplay_framework/EntityModifierCom.h"
#include "gameplay_framework/GameTrigger.h"
#include "gameplay_framework/ItemModel.h"
#include "gameplay_framework/Tags.h"
#include "gameplay_framework/TriggerAssets.h"
#include "platform/audio/AudioModule.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/gui/GuiModule.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/render/RenderModule.h"

namespace app {
namespace {

// Component types, by the name templates and scenes give in "type".
void RegisterGameComponentTypes() {
    using engine::ComponentRegistry;
    // framework
    ComponentRegistry::Register<GameInitor>("GameInitor");
    // The string is what content is matched against, and the template argument only picks the
    // class. Renaming a class therefore needs just the argument changed, while changing a string
    // also means changing the templates and scenes that use it.
    ComponentRegistry::Register<GameLocator>("GameLocator");
    ComponentRegistry::Register<EventManager>("EventManager");
    ComponentRegistry::Register<GameProcedure>("GameProcedure");
    ComponentRegistry::Register<StateMachineMono>("StateMachineMono");
    // gameplay
    ComponentRegistry::Register<GameMainManager>("GameMainManager");
    ComponentRegistry::Register<AoEEntity>("AoEEntity");
    ComponentRegistry::Register<ModelCom>("ModelCom");
    ComponentRegistry::Register<MobEntity>("MobEntity");
    ComponentRegistry::Register<WeaponEntity>("WeaponEntity");
    ComponentRegistry::Register<BulletEntity>("BulletEntity");
    ComponentRegistry::Register<ToolEntity>("ToolEntity");
    ComponentRegistry::Register<DigBlockEntity>("DigBlockEntity");
    ComponentRegistry::Register<ToolDigEntity>("ToolDigEntity");
    // gameplay_framework
    ComponentRegistry::Register<AchievementManager>("AchievementManager");
    ComponentRegistry::Register<BagManager>("BagManager");
    ComponentRegistry::Register<EntityModifierCom>("EntityModifierCom");
    // audio
    ComponentRegistry::Register<SoundManager>("SoundManager");
    ComponentRegistry::Register<SceneDefaultBGM>("SceneDefaultBGM");
    // ads
    ComponentRegistry::Register<AdManager>("AdManager");
}

// Data-asset types, by the name their files give in "assetType".
void RegisterDataAssetTypes() {
    using Assets = KindRegistry<DataAsset>;
    // gameplay
    Assets::Register<EnhanceSO>("EnhanceSO");
    Assets::Register<BattleCaveDataSO>("BattleCaveDataSO");
    Assets::Register<DigDataSO>("DigDataSO");
    Assets::Register<WeaponBuyDataSO>("WeaponBuyDataSO");
    Assets::Register<ToolBuyDataSO>("ToolBuyDataSO");
    // This is a separate entry from "EnhanceSO" above: the two names differ only in their ending
    // but select different classes, so an asset file must spell its type in full.
    Assets::Register<EnhanceSOData>("EnhanceSOData");
    Assets::Register<GTargetSO>("GTargetSO");
    Assets::Register<GameDataSO>("GameDataSO");
    // gameplay_framework
    Assets::Register<AttributeKey>("AttributeKey");
    Assets::Register<TagSO>("TagSO");
    Assets::Register<AchievementSO>("AchievementSO");
    Assets::Register<GameEventModel>("GameEventModel");
    Assets::Register<GameTriggerSO>("GameTriggerSO");
    Assets::Register<DamageTypeModel>("DamageTypeModel");
    Assets::Register<UnlockKey>("UnlockKey");
    Assets::Register<ItemModel>("ItemModel");
}

// Kinds of the polymorphic records inside data assets, by the name their records give in
// "kind", one registry per record base.
void RegisterRecordKinds() {
    // The base class picks the registry, so "ReachCave" is registered for AchievementLogic records
    // and "PlaySound" for TriggerAction records. A kind entered under the wrong base would not be
    // found where its records are read.
    KindRegistry<AchievementLogic>::Register<ReachCave>("ReachCave");
    KindRegistry<TriggerAction>::Register<PlaySound>("PlaySound");
}

}  // namespace

// Must run before the first scene or data asset is loaded. Shutdown clears the loaded assets but
// does not undo these registrations, so a second run in the same process goes through the whole
// list again, and repeating it has to stay harmless.
void RegisterAllComponents() {
    // The platform libraries register their own types (their tests use them without the game).
    physics::RegisterComponents();
    render::RegisterComponents();
    audio::RegisterComponents();
    gui::RegisterComponents();
    RegisterGameComponentTypes();
    RegisterDataAssetTypes();
    RegisterRecordKinds();
}

}  // namespace app
