#include "gameplay/GameMainManager.h"
#include "gameplay/MobEntity.h"

// Stub: the game tick, targets and kill rewards are filled in next.

void GameMainManager::GameTick() {}
MobEntity* GameMainManager::GetMobTarget() {
    return nullptr;
}
void GameMainManager::__OnEntityDeath(EventManager::EventContext&) {}
