#pragma once

#include <memory>
#include <vector>

#include "framework/EventManager.h"
#include "framework/GameSystemComponent.h"
#include "gameplay_framework/AchievementSO.h"

// The achievements: one runtime item per authored asset, switched on once the saved game has
// been loaded; a completion switches its condition off and is logged ("完成任务：..."). Template
// field "soes": the achievement assets in the order in which they are built.
class AchievementManager : public GameSystemComponent {
public:
    std::vector<const AchievementSO*> soes;

    void Read(const engine::FieldReader& fields) override;
    // Builds the items (each with its own copy of the asset's condition) and listens for
    // OnAchievementCompleted for the life of the manager.
    void OnInit() override;
    // Switches on every condition not yet achieved; called by the game's start once the
    // profile is loaded.
    void AfterAchievementLoaded();
    // Switches every condition off and stops listening, so that no event reaches the manager
    // or its conditions once they are gone. Safe to call again (the locator's dispose calls
    // it, then the engine when the object goes).
    void OnDestroy() override;

    const std::vector<std::unique_ptr<AchievementItem>>& Items() const { return items; }

private:
    void __OnAchievementCompleted(EventManager::EventContext& context);

    std::vector<std::unique_ptr<AchievementItem>> items;
    engine::Subscription completions;  // the bus's completion listener
};
