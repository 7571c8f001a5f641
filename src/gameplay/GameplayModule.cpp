#include "gameplay/GameplayModule.h"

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
#include "gameplay_framework/DataAssets.h"
#include "platform/engine/ComponentRegistry.h"

namespace game::gameplay {

void RegisterComponents() {
    using engine::ComponentRegistry;
    ComponentRegistry::Register<GameMainManager>("GameMainManager");
    ComponentRegistry::Register<AoEEntity>("AoEEntity");
    ComponentRegistry::Register<ModelCom>("ModelCom");
    ComponentRegistry::Register<MobEntity>("MobEntity");
    ComponentRegistry::Register<WeaponEntity>("WeaponEntity");
    ComponentRegistry::Register<BulletEntity>("BulletEntity");
    ComponentRegistry::Register<ToolEntity>("ToolEntity");
    ComponentRegistry::Register<DigBlockEntity>("DigBlockEntity");
    ComponentRegistry::Register<ToolDigEntity>("ToolDigEntity");
}

void RegisterDataAssets() {
    using Assets = KindRegistry<DataAsset>;
    Assets::Register<EnhanceSO>("EnhanceSO");
    Assets::Register<BattleCaveDataSO>("BattleCaveDataSO");
    Assets::Register<DigDataSO>("DigDataSO");
    Assets::Register<WeaponBuyDataSO>("WeaponBuyDataSO");
    Assets::Register<ToolBuyDataSO>("ToolBuyDataSO");
    Assets::Register<EnhanceSOData>("EnhanceSOData");
    Assets::Register<GTargetSO>("GTargetSO");
    Assets::Register<GameDataSO>("GameDataSO");
}

}  // namespace game::gameplay
