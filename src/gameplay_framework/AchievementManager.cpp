#include "gameplay_framework/AchievementManager.h"

#include "platform/engine/Log.h"
#include "platform/engine/Template.h"

void AchievementManager::Read(const engine::FieldReader& fields) {
    const DataReader reader = DataReader::ForComponentField(
        fields.Raw("soes"), "soes", fields.File(), "AchievementManager", DataAssetRegistry::Shared());
    soes = reader.Assets<AchievementSO>("soes");
}

void AchievementManager::OnInit() {
    for (const AchievementSO* so : soes) {
        auto item = std::make_unique<AchievementItem>();
        item->so = so;
        item->logic = so->logic->Clone();
        item->logic->owner = item.get();
        items.push_back(std::move(item));
    }
    if (EventManager* bus = AchievementBus())
        completions = bus->Subscribe(
            GameEventType::OnAchievementCompleted,
            EventManager::ContextListener::Of(this, &AchievementManager::__OnAchievementCompleted));
}

void AchievementManager::OnDestroy() {
    for (auto& item : items)
        item->logic->Disabled();
    completions.Reset();
}

void AchievementManager::AfterAchievementLoaded() {
    for (auto& item : items) {
        if (!item->achieved) item->logic->Enabled();
    }
}

void AchievementManager::__OnAchievementCompleted(EventManager::EventContext& context) {
    // any_cast matches only the exact type AchievementItem*, the type of the owner that
    // SetAchieved passes.
    auto* const* item = std::any_cast<AchievementItem*>(&context.data);
    if (!item || !*item) return;
    (*item)->logic->Disabled();
    engine::Log::Info("完成任务：" + (*item)->logic->GetProgressText());
}
