#include "gameplay_framework/GameplayFrameworkRegistry.h"

#include "gameplay_framework/AchievementManager.h"
#include "gameplay_framework/BagManager.h"
#include "platform/engine/ComponentRegistry.h"

void RegisterGameplayFrameworkComponents() {
    engine::ComponentRegistry::Register<AchievementManager>("AchievementManager");
    engine::ComponentRegistry::Register<BagManager>("BagManager");
}
