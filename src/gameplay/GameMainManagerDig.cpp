#include "gameplay/DigBlockEntity.h"
#include "gameplay/GameMainManager.h"

// Stub: block choice and block rewards are filled in next.

const DigBlockInfo* GameMainManager::GetDigBlockInfo(int) const {
    return nullptr;
}
void GameMainManager::__OnDigBlockDeath(EventManager::EventContext&) {}
