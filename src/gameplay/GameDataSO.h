#pragma once

#include <string>
#include <vector>

#include "audio/AudioGroup.h"
#include "gameplay/EnhanceSO.h"
#include "gameplay/GameSO.h"

namespace engine {
class Template;
}

// The authored gameplay data: one JSON file per asset under assets/data/game/, read through the
// data-asset loader. Records stored inside an asset (MobInfo, WeaponInfo, ...) live as long as
// the asset, which is the whole run, so the game refers to them by pointer; two pointers to the
// same entry mean the same level. Nothing here is changed at run time.
//
// A table that breaks one of the rules the game relies on (a level that is not its own index,
// an empty table, a weight table longer than the block kinds, ...) fails the load with one
// message naming the asset, the field and the rule.

// One mob or boss of a cave level.
struct MobInfo {
    int level = 0;
    std::string spriteUrl;  // under "Sprites/Mobs/"
    int cash = 0;           // money paid for the kill, before the cash enhancement
    int health = 0;

    std::string SpritePath() const { return "Sprites/Mobs/" + spriteUrl; }
};

// Mobs, bosses and waves.
class BattleCaveDataSO : public GameSO {
public:
    void Read(const DataReader& reader) override;

    int numOfFightBoss = 0;                        // mobs in one wave; the boss comes after that many kills
    int fightBossTime = 0;                         // seconds allowed to kill a boss
    float spawnItval = 0;                          // seconds between two spawns
    const engine::Template* prefabRoot = nullptr;  // carries a MobEntity
    std::vector<MobInfo> mobInfoes;                // index: cave level (clamped)
    std::vector<MobInfo> bossInfoes;               // index: cave level (clamped)
};

// One kind of block of the dig column.
struct DigBlockInfo {
    std::string displayName;
    std::string spriteUrl;  // under "Sprites/DigBlocks/"
    int health = 0;
    int reward = 0;  // stone paid when it breaks, before the stone enhancement

    std::string SpritePath() const { return "Sprites/DigBlocks/" + spriteUrl; }
};

// The block kinds of the rows below `height` that no earlier entry covers.
struct DigBlockPriorityInfo {
    int height = 0;
    std::vector<int> priorities;  // one weight per index of digBlockInfoes
};

// The dig cycle.
class DigDataSO : public GameSO {
public:
    void Read(const DataReader& reader) override;

    const engine::Template* prefabRoot = nullptr;      // carries a DigBlockEntity
    const engine::Template* toolPrefabRoot = nullptr;  // carries a ToolDigEntity
    float depthValueModifier = 1;                      // column scroll in block widths -> the depth shown
    float autoDigTime = 0;                             // seconds the ready state waits
    float waitAfterDigTime = 0;  // seconds after the last digger before the next ready state
    std::vector<DigBlockInfo> digBlockInfoes;
    std::vector<DigBlockPriorityInfo> digBlockPriorities;
};

// One purchase tier (weapons pay stone, tools pay money).
struct WeaponBuyInfo {
    int level = 0;         // its own index, and the index of the unit one purchase creates
    int nextLevelNum = 0;  // experience that moves the purchase to the next tier
    int cost = 0;          // price of one purchase; base of the level-up prices
    int exp = 0;           // experience of one purchase, or one level-up of a unit of this level
};
using ToolBuyInfo = WeaponBuyInfo;

// One weapon level.
struct WeaponInfo {
    int level = 0;          // its own index in weaponInfoes
    std::string spriteUrl;  // grid icon, under "Sprites/Weapons/"
    std::string bulletUrl;  // bullet, under "Sprites/Weapons/"
    int damage = 0;

    std::string SpritePath() const { return "Sprites/Weapons/" + spriteUrl; }
    std::string BulletPath() const { return "Sprites/Weapons/" + bulletUrl; }
};

// One tool (digger) level.
struct ToolInfo {
    int level = 0;          // its own index in toolInfoes
    std::string spriteUrl;  // grid icon, under "Sprites/Tools/"
    std::string bulletUrl;  // the digger it drops, under "Sprites/Tools/"
    int health = 0;         // durability: total base damage one digger deals
    int damage = 0;         // the most damage of one hit (at least 1 counts)

    std::string SpritePath() const { return "Sprites/Tools/" + spriteUrl; }
    std::string DiggerPath() const { return "Sprites/Tools/" + bulletUrl; }
};

class WeaponBuyDataSO : public GameSO {
public:
    void Read(const DataReader& reader) override;

    const engine::Template* prefabRoot = nullptr;  // carries a WeaponEntity
    const engine::Template* bulletRoot = nullptr;  // carries a BulletEntity
    float bulletSpeed = 0;                         // world units per second
    std::vector<WeaponBuyInfo> weaponBuyInfos;
    std::vector<WeaponInfo> weaponInfoes;
};

class ToolBuyDataSO : public GameSO {
public:
    void Read(const DataReader& reader) override;

    const engine::Template* prefabRoot = nullptr;  // carries a ToolEntity
    std::vector<ToolBuyInfo> toolBuyInfoes;
    std::vector<ToolInfo> toolInfoes;
};

// The permanent enhancements.
class EnhanceSOData : public GameSO {
public:
    void Read(const DataReader& reader) override;

    std::vector<const EnhanceSO*> soes;  // listing and registration order
    const EnhanceSO* addCash = nullptr;
    const EnhanceSO* addStone = nullptr;
    const EnhanceSO* addWeaponDamage = nullptr;
    const EnhanceSO* addToolDamage = nullptr;

    // The live central manager's runtime items of the four (valid once a game has started;
    // null without a manager or before the enhancements are registered).
    EnhanceItem* AddCashItem() const;
    EnhanceItem* AddStoneItem() const;
    EnhanceItem* AddWeaponDamageItem() const;
    EnhanceItem* AddToolDamageItem() const;
};

// One paid target.
struct GTargetItem {
    std::string name;  // title of the target and of its completion message
    std::string desc;
    int cost = 0;  // money to pay in total
    std::string completedContent;
};

class GTargetSO : public GameSO {
public:
    void Read(const DataReader& reader) override;

    std::string allCompletedContent;
    std::vector<GTargetItem> items;  // completed strictly in order
};

// The gameplay sounds.
struct SoundCatalogs {
    AudioGroup agSlimeDeath;
    AudioGroup agStoneDeath;
    AudioGroup agMerge;
    AudioGroup agBGM;
    AudioGroup agSlimeHit;
    AudioGroup agTargetPay;
    AudioGroup agTargetCompleted;
    AudioGroup agTargetAllCompleted;
    // A purchase, and a press of any button.
    AudioGroup agBuy;
    AudioGroup agButton;
};

// The root of all gameplay data, authored on the central manager.
class GameDataSO : public GameSO {
public:
    void Read(const DataReader& reader) override;

    const BattleCaveDataSO* battleCaveDataSO = nullptr;
    const DigDataSO* digDataSO = nullptr;
    const WeaponBuyDataSO* weaponBuyDataSO = nullptr;
    const ToolBuyDataSO* toolBuyDataSO = nullptr;
    const EnhanceSOData* enhanceDataSO = nullptr;
    const GTargetSO* gTargetSO = nullptr;
    SoundCatalogs soundCatalogs;
};

// Pointer forms of the bounded and clamped table lookups: the entry itself (so that equal
// pointers mean the same level), or null.
template <class T>
const T* SafeGetRef(const std::vector<T>& list, int index) {
    if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
    return &list[static_cast<std::size_t>(index)];
}
template <class T>
const T* GetInRangeRef(const std::vector<T>& list, int index) {
    if (list.empty()) return nullptr;
    const int last = static_cast<int>(list.size()) - 1;
    return &list[static_cast<std::size_t>(index < 0 ? 0 : (index > last ? last : index))];
}
