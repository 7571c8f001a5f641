#include "gameplay_framework/AchievementLogic.h"

#include "framework/EventManager.h"
#include "framework/GameLocator.h"
#include "gameplay/GameMainManager.h"
#include "gameplay_framework/AchievementSO.h"
#include "gameplay_framework/DataAssets.h"
#include "platform/engine/Log.h"

EventManager* AchievementBus() {
    GameLocator* locator = GameLocator::Instance();
    return locator ? locator->EventManager : nullptr;
}

float AchievementLogic::Progress() const {
    const int max = MaxValue();
    if (max < 1) return 0;
    // Integer division: 4 of 5 gives 0, while 5 or 7 of 5 gives 1.
    const int quotient = Value() / max;
    return quotient >= 1 ? 1.0f : static_cast<float>(quotient);
}

void AchievementLogic::SetAchieved() {
    if (achieved) return;
    // Set before raising, so a listener that leads back here cannot announce twice.
    achieved = true;
    if (EventManager* bus = AchievementBus()) {
        bus->RaiseEvent(GameEventType::OnAchievementCompleted, owner, static_cast<AchievementLogic*>(this));
    }
}

int ReachCave::Value() const {
    GameLocator* locator = GameLocator::Instance();
    if (!locator || !locator->GameMainManager) return 0;
    return locator->GameMainManager->curCaveLevel;
}

std::string ReachCave::GetProgressText() const {
    return "关卡到达(" + std::to_string(Value()) + "/" + std::to_string(MaxValue()) + ")";
}

void ReachCave::Enabled() {
    AchievementLogic::Enabled();
    if (EventManager* bus = AchievementBus())
        listening = bus->Subscribe(GameEventType::OnCaveChanged,
                                   EventManager::PlainListener::Of(this, &ReachCave::CheckAchieve));
    CheckAchieve();
}

void ReachCave::Disabled() {
    AchievementLogic::Disabled();
    listening.Reset();
}

void ReachCave::Read(const DataReader& reader) {
    targetCave = reader.Int("targetCave");
}

void ReachCave::CheckAchieve() {
    const std::string name = owner && owner->so ? owner->so->displayName : std::string();
    engine::Log::Info(name + " 检查关卡");
    if (Value() >= targetCave) SetAchieved();
}
