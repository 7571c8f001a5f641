#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "framework/EventManager.h"
#include "framework/GameLocator.h"
#include "framework/GameProcedure.h"
#include "framework/GameStates.h"
#include "gameplay/GameMainManager.h"
#include "gameplay/MergeGrid.h"
#include "gameplay/ToolEntity.h"
#include "gameplay/WeaponEntity.h"
#include "platform/engine/SceneManager.h"
#include "support/game/GameTest.h"

namespace testsupport {

// The whole file ("" when it cannot be read).
inline std::string ReadTextFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Counts every game event raised while it lives.
class EventCounter {
public:
    static constexpr int TypeCount = 12;
    EventCounter() {
        for (int t = 0; t < TypeCount; ++t)
            Bus().AddListener(static_cast<GameEventType>(t), Listener(t));
    }
    ~EventCounter() {
        for (int t = 0; t < TypeCount; ++t)
            Bus().RemoveListener(static_cast<GameEventType>(t), Listener(t));
    }
    EventCounter(const EventCounter&) = delete;
    EventCounter& operator=(const EventCounter&) = delete;

    int operator[](GameEventType type) const {
        auto it = counts.find(type);
        return it == counts.end() ? 0 : it->second;
    }
    int Total() const {
        int n = 0;
        for (auto& [type, count] : counts)
            n += count;
        return n;
    }
    // The data of the last raise of `type`.
    std::any LastData(GameEventType type) const {
        auto it = lastData.find(type);
        return it == lastData.end() ? std::any{} : it->second;
    }
    void Clear() {
        counts.clear();
        lastData.clear();
    }

private:
    static EventManager& Bus() { return *GameLocator::Instance()->EventManager; }
    EventManager::ContextListener Listener(int type) {
        return EventManager::ContextListener::Keyed(keys + type, [this, type](EventManager::EventContext& c) {
            ++counts[static_cast<GameEventType>(type)];
            lastData[static_cast<GameEventType>(type)] = c.data;
        });
    }
    char keys[TypeCount]{};
    std::map<GameEventType, int> counts;
    std::map<GameEventType, std::any> lastData;
};

// The real game booted in this process (boot scene, locator, main scene, main panel), up to the
// frame in which the main game state has been entered.
class GameSessionTest : public GameTest {
protected:
    void BootGame() {
        ASSERT_TRUE(engine::SceneManager::LoadScene("Boot"));
        ASSERT_NE(GameLocator::Instance(), nullptr);
        WaitForMainGame();
    }
    void WaitForMainGame() {
        for (int i = 0; i < 60 && !InMainGame(); ++i)
            Frames(1);
        ASSERT_TRUE(InMainGame());
    }
    // Leaves the main game (it saves) and enters it again, which loads the profile again.
    void RestartGame() {
        Procedure().ChangeState(GameProcedure::GameState::GameMain);
        ASSERT_FALSE(InMainGame());
        WaitForMainGame();
    }
    GameProcedure& Procedure() { return *GameLocator::Instance()->GameProcedure; }
    GameMainManager& Mgr() { return *GameLocator::Instance()->GameMainManager; }
    const GameDataSO& So() { return *Mgr().so; }
    const std::vector<WeaponInfo>& WeaponLevels() { return So().weaponBuyDataSO->weaponInfoes; }
    const std::vector<ToolInfo>& ToolLevels() { return So().toolBuyDataSO->toolInfoes; }

    std::filesystem::path ProfileFile() const { return dataDir->Path() / "profile.txt"; }
    void WriteProfile(const std::string& text) const {
        std::ofstream(ProfileFile(), std::ios::binary) << text;
    }
    static std::string ReadFile(const std::filesystem::path& file) { return ReadTextFile(file); }

    // Puts a new unit of `level` into `cell` (which must be empty) with the public operations:
    // add into the first empty cell, then drag it over.
    void PlaceWeapon(int cell, int level) {
        ASSERT_FALSE(Mgr().weapons[cell]) << "cell " << cell;
        const int added = MergeGrid::FirstEmpty(Mgr().weapons);
        ASSERT_EQ(Mgr().WeaponAdd(&WeaponLevels()[level]), GameMainManager::AddResult::Success);
        if (added != cell) Mgr().WeaponOperation(added % 6, added / 6, cell % 6, cell / 6);
    }
    void PlaceTool(int cell, int level) {
        ASSERT_FALSE(Mgr().tools[cell]) << "cell " << cell;
        const int added = MergeGrid::FirstEmpty(Mgr().tools);
        ASSERT_EQ(Mgr().ToolAdd(&ToolLevels()[level]), GameMainManager::AddResult::Success);
        if (added != cell) Mgr().ToolOperation(added % 6, added / 6, cell % 6, cell / 6);
    }
    // The levels of a grid, cell by cell (-1 for an empty cell).
    template <class Unit>
    static std::vector<int> Levels(const std::array<engine::Handle<Unit>, 18>& cells) {
        std::vector<int> levels;
        for (auto& cell : cells)
            levels.push_back(cell ? cell->info->level : -1);
        return levels;
    }
};

}  // namespace testsupport
