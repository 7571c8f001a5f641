#pragma once

#include <memory>
#include <string>

#include "platform/engine/Subscription.h"

class AchievementItem;
class DataReader;
class EventManager;

// The event bus of the live locator, or null while there is none (achievements then neither
// listen nor announce).
EventManager* AchievementBus();

// The condition of one achievement. Assets hold the authored record; every item works on its
// own copy (Clone), and only copies are switched on.
class AchievementLogic {
public:
    virtual ~AchievementLogic() = default;

    AchievementItem* owner = nullptr;  // the item that holds this copy
    bool achieved = false;

    virtual int Value() const = 0;
    virtual int MaxValue() const = 0;
    virtual std::string GetProgressText() const = 0;
    // A copy with every field, base and kind-specific, unchanged.
    virtual std::unique_ptr<AchievementLogic> Clone() const = 0;
    // Start and stop watching the game. Disabled changes nothing when not watching: the
    // manager switches every copy off when it goes.
    virtual void Enabled() {}
    virtual void Disabled() {}
    // Reads the kind's authored fields.
    virtual void Read(const DataReader& /*reader*/) {}

    // 0 until Value reaches MaxValue, then 1 (0 when MaxValue is below 1).
    float Progress() const;
    // The first call raises OnAchievementCompleted (data: the owner item, sender: this).
    void SetAchieved();

protected:
    AchievementLogic() = default;
    // A copy has the fields but does not listen: only Enabled makes a copy watch the game.
    AchievementLogic(const AchievementLogic& other) : owner(other.owner), achieved(other.achieved) {}
    AchievementLogic& operator=(const AchievementLogic& other) {
        owner = other.owner;
        achieved = other.achieved;
        return *this;
    }

    // What a kind listens to while enabled; it goes at Disabled, and with the copy.
    engine::Subscription listening;
};

// Achieved when the central manager's cave level reaches `targetCave`.
class ReachCave : public AchievementLogic {
public:
    int targetCave = 0;

    // The current cave level (0 when there is no locator or central manager).
    int Value() const override;
    int MaxValue() const override { return targetCave; }
    // "关卡到达(value/target)".
    std::string GetProgressText() const override;
    std::unique_ptr<AchievementLogic> Clone() const override { return std::make_unique<ReachCave>(*this); }
    // Listens for OnCaveChanged and checks at once, so a loaded level that already meets the
    // target completes without waiting for a change.
    void Enabled() override;
    void Disabled() override;
    void Read(const DataReader& reader) override;

    // Logs "<displayName> 检查关卡" and completes when the cave level is at the target.
    void CheckAchieve();
};
