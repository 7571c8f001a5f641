#include "gameplay/GameplayRegistry.h"

#include "gameplay/AreaEffect.h"
#include "gameplay/GameMainManager.h"
#include "platform/engine/ComponentRegistry.h"

void RegisterGameplayComponents() {
    engine::ComponentRegistry::Register<GameMainManager>("GameMainManager");
    engine::ComponentRegistry::Register<AoEEntity>("AoEEntity");
}
