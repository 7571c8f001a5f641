#include "gameplay/GameplayRegistry.h"

#include "gameplay/AreaEffect.h"
#include "gameplay/EnhanceSO.h"
#include "gameplay/GameMainManager.h"
#include "platform/engine/ComponentRegistry.h"

void RegisterGameplayComponents() {
    engine::ComponentRegistry::Register<GameMainManager>("GameMainManager");
    engine::ComponentRegistry::Register<AoEEntity>("AoEEntity");
    KindRegistry<DataAsset>::Register<EnhanceSO>("EnhanceSO");
}
