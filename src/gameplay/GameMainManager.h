#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/EventManager.h"
#include "framework/GameSystemComponent.h"
#include "framework/StateMachine.h"
#include "gameplay/AwayEarnings.h"
#include "gameplay/GameDataSO.h"
#include "gameplay/ProfileFields.h"
#include "gameplay/StoneMachineStates.h"
#include "gameplay/WorldData.h"
#include "platform/engine/Object.h"
#include "platform/engine/Subscription.h"

class WeaponEntity;
class ToolEntity;
class MobEntity;
class DigBlockEntity;
struct PlayerProfile;
namespace engine {
class SceneObject;
}

// Owner of the game in progress: the two merge grids, the mob slots with the wave and boss
// state, both currencies, the purchase tiers and their experience, the paid-target progress,
// the enhancements bought, the dig column and its cycle, and the world layout taken from the
// main panel. It lives on the locator's template; the panels call its operations and redraw
// on the events it raises.
//
// Authored fields: "so" (path of the GameDataSO asset), "prettyPrint" (indent the save file).
class GameMainManager : public GameSystemComponent {
public:
    static constexpr int GridSize = 18;
    static constexpr int GridColumns = 6;
    static constexpr int MobSlots = 5;
    static constexpr int CurrencyCap = 9999999;

    enum class MergeResult : std::int32_t { Merge = 0, Swap = 1, LevelUnequal = 2, OutOfLevel = 3, Same = 4 };
    enum class AddResult : std::int32_t { Success = 0, Full = 1 };

    void Read(const engine::FieldReader& fields) override;

    bool prettyPrint = false;
    const GameDataSO* so = nullptr;
    std::array<engine::Handle<WeaponEntity>, GridSize> weapons{};
    std::array<engine::Handle<ToolEntity>, GridSize> tools{};
    std::array<engine::Handle<MobEntity>, MobSlots> mobs{};
    std::vector<engine::Handle<DigBlockEntity>> blocks;  // no code fills it
    int beatMobCount = 0;
    int spawnMobCount = 0;
    int curCaveLevel = 0;
    bool hasSpawnBoss = false;
    engine::Handle<MobEntity> mobBoss;
    float spawnMobTimer = 0;
    int blockHeight = 0;  // rows built in the current dig column
    // Rows built below the diggers' reach: their blocks' kinds, six a row from row
    // `firstUnplacedRow` down, placed as blocks when the row comes within reach (see
    // PlaceRowsWithinReach).
    std::vector<const DigBlockInfo*> unplacedBlocks;
    int firstUnplacedRow = 0;
    int seconds = 0;  // play time, whole seconds
    int tarIndex = 0;
    int tarHasSend = 0;
    const WeaponBuyInfo* weaponBuyInfo = nullptr;
    int weaponBuyExp = 0;
    const ToolBuyInfo* toolBuyInfo = nullptr;
    int toolBuyExp = 0;
    engine::Handle<engine::SceneObject> digBlockRoot;
    std::unique_ptr<WorldData> worldData;
    // One runtime item per enhancement, by save key; `enhanceOrder` keeps the registration
    // order (the save file lists the pairs in it).
    std::map<std::string, std::unique_ptr<EnhanceItem>> enhanceItems;
    std::vector<std::string> enhanceOrder;
    std::unique_ptr<StateMachine> stoneMachine;
    // The dig machine's two states, owned here (the machine only refers to them).
    std::unique_ptr<StoneMachineStates::ReadyState> readyState;
    std::unique_ptr<StoneMachineStates::StartDig> startDig;
    float bossTimer = 0;

    // ---- currencies: writes are capped at CurrencyCap and raise CurrencyChanged ----
    int Money() const { return money; }
    void Money(int value);
    int Stone() const { return stone; }
    void Stone(int value);

    // ---- grids ----
    AddResult WeaponAdd(const WeaponInfo* info);
    AddResult ToolAdd(const ToolInfo* info);
    MergeResult WeaponOperation(int srcX, int srcY, int destX, int destY);
    MergeResult ToolOperation(int srcX, int srcY, int destX, int destY);
    bool LevelUpWeapon(WeaponEntity* ent);
    bool LevelUpTool(ToolEntity* ent);

    // ---- lookups ----
    const MobInfo* mobInfo() const;
    const MobInfo* bossInfo() const;
    int PlayHour() const { return seconds / 3600; }
    int PlayMinute() const { return seconds / 60 - (seconds / 3600) * 60; }
    int PlaySecond() const { return seconds % 60; }

    // ---- game lifecycle ----
    // Also subscribes to the window's focus loss, which saves while the game runs.
    void StartGame();
    // True when the profile has been written; a failure keeps the previous file and logs one
    // line naming the file and the reason.
    bool SaveGame();
    void EndGame();
    // Play time between two automatic saves (any save starts the count again). The save
    // harness sets 0, a save every frame.
    static inline float autosaveInterval = 60;
    // The save file's path (the data folder followed by "/profile.txt").
    static std::string ProfilePath();

    // ---- battle ----
    void GameTick();
    MobEntity* GetMobTarget();

    // ---- dig ----
    const DigBlockInfo* GetDigBlockInfo(int height) const;

    void RegisterEvents();
    void UnregisterEvents();

    // What kills and broken blocks paid over the last minutes of play; saved beside the
    // profile (AwayPath) with the time of the save, so that the next start pays for the time
    // away (see PayTimeAway).
    EarningsWindow earnings;
    // "away.json" in the data folder.
    static std::string AwayPath();
    // What the last start paid for the time away (nothing when it paid nothing).
    AwayPay lastAwayPay;

    // Counters for reports and tests (not saved): kills, blocks broken since the start.
    int killCount = 0;
    int blocksBroken = 0;

private:
    // The save document's table names the counters the manager keeps, private ones too.
    friend std::span<const ProfileField> ProfileFields();
    void LoadGame();
    void GetDataFromUI();
    void LoadFromProfile(const PlayerProfile& /*profile*/) {}
    // Puts the profile's state into the manager (steps after the file has been read).
    void ApplyProfile(const PlayerProfile& profile);
    // Empties the grids, slots and numbers, registers the enhancements at level 0 and sets
    // both purchase tiers to their first entry: a new game.
    void ResetGameState();
    // The manager's state as the save file keeps it.
    PlayerProfile MakeProfile() const;
    // Sets the counters the manager keeps as they are (ProfileFields names them) from `profile`.
    void CopyCounters(const PlayerProfile& profile);
    // Moves a profile that cannot be used out of the way (one log line) so that the next save
    // does not replace it.
    // `newGame`: no backup could be loaded instead, which the line says.
    void SetBrokenProfileAside(const std::string& problem, bool newGame);
    // A new unit from the grid's template with the given level, not yet in a cell; null (with
    // a log line) when the template cannot give one.
    WeaponEntity* NewWeapon(const WeaponInfo* info);
    ToolEntity* NewTool(const ToolInfo* info);

    // The away record of the profile just loaded, when there is one that goes with it.
    void LoadAwayRecord();
    // Writes the away record of the profile just saved.
    void SaveAwayRecord();
    // Pays the time since the loaded record was written and tells the player.
    void PayTimeAway();
    std::optional<AwayRecord> awayRecord;

    void __OnEntityDeath(EventManager::EventContext& ctx);
    void __OnDigBlockDeath(EventManager::EventContext& ctx);

    int money = 0;
    int stone = 0;
    float secondTimer = 0;
    std::vector<MobEntity*> availableMobs;
    // Saves when a minute of play time has passed since the last save.
    void TickAutosave(float dt);

    float autosaveTimer = 0;
    bool playing = false;                // between StartGame and EndGame: focus loss saves
    engine::Subscription focusLossSave;  // the application's focus listener that saves
    // The bus's kill and block listeners; they go with the manager.
    std::vector<engine::Subscription> subscriptions;
    // Set when a broken profile could not be moved aside: saving then leaves it in place
    // rather than destroy what may still be recovered from it.
    bool keepBrokenProfile = false;
};
