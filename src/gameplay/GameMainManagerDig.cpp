#include <any>

#include "gameplay/DigBlockEntity.h"
#include "gameplay/GameMainManager.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneObject.h"
#include "ui/GameMainPanel.h"

// A weighted random kind for the row: the weights come from the first priority entry whose
// height lies below the row (the last entry covers every deeper row).
const DigBlockInfo* GameMainManager::GetDigBlockInfo(int height) const {
    const DigDataSO& dig = *so->digDataSO;
    if (dig.digBlockPriorities.empty() || dig.digBlockInfoes.empty()) return nullptr;  // refused at load
    const DigBlockPriorityInfo* entry = &dig.digBlockPriorities.back();
    for (const DigBlockPriorityInfo& candidate : dig.digBlockPriorities) {
        if (candidate.height > height) {
            entry = &candidate;
            break;
        }
    }
    int total = 0;
    for (int weight : entry->priorities)
        total += weight;
    const int r = total > 0 ? engine::Random::Range(0, total) : 0;
    int start = 0;
    for (std::size_t k = 0; k < entry->priorities.size(); ++k) {
        const int weight = entry->priorities[k];
        if (weight == 0) continue;
        if (start <= r && r < start + weight) return SafeGetRef(dig.digBlockInfoes, static_cast<int>(k));
        start += weight;
    }
    // Every weight is 0.
    return &dig.digBlockInfoes.front();
}

// A block broke: pay its stone (and the stone enhancement, once bought) and show the amount
// where it was.
void GameMainManager::__OnDigBlockDeath(EventManager::EventContext& ctx) {
    Entity* const* entity = std::any_cast<Entity*>(&ctx.data);
    auto* block = entity ? dynamic_cast<DigBlockEntity*>(*entity) : nullptr;
    if (!block || !block->info) return;
    int reward = block->info->reward;
    if (EnhanceItem* stoneItem = so->enhanceDataSO->AddStoneItem(); stoneItem && stoneItem->HasBought())
        reward += stoneItem->IntValue();
    ++blocksBroken;
    Stone(Stone() + reward);
    earnings.Earned(0, reward);
    GameMainPanel::Instance()->AddResourceTip(GameMainPanel::ResourceType::Stone, reward,
                                              block->Owner().Position());
}
