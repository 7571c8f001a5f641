#include "gameplay/GameDataSO.h"

#include <set>
#include <string>

#include "framework/GameLocator.h"
#include "gameplay/GameMainManager.h"

namespace {

// A table the game indexes: it must not be empty.
template <class T>
void RequireEntries(const DataReader& reader, std::string_view key, const std::vector<T>& table) {
    if (table.empty()) reader.Fail(key, "must not be empty: the game looks its entries up by level");
}

// Runs `check(at, entry, k)` on every entry k of a table, `at` being the entry's key in
// messages ("mobInfoes[3]").
template <class T, class Check>
void CheckEntries(std::string_view key, const std::vector<T>& table, Check check) {
    for (std::size_t k = 0; k < table.size(); ++k)
        check(std::string(key) + "[" + std::to_string(k) + "]", table[k], k);
}

// Entry k of a level table has level k: merging, buying and the save file move between
// entries by adding 1 to `level` or by using it as an index.
template <class T>
void RequireLevelsAreIndexes(const DataReader& reader, std::string_view key, const std::vector<T>& table) {
    CheckEntries(key, table, [&](const std::string& at, const T& entry, std::size_t k) {
        if (entry.level != static_cast<int>(k)) {
            reader.Fail(at + ".level", "must equal its index " + std::to_string(k) + " (found " +
                                           std::to_string(entry.level) + ")");
        }
    });
}

// Zero passes, so free or unrewarded entries are allowed. The key comes in complete, with table,
// index and field, because the caller knows the position.
void RequireNotNegative(const DataReader& reader, const std::string& key, int value) {
    if (value < 0) reader.Fail(key, "must not be negative");
}

void RequireAtLeastOne(const DataReader& reader, const std::string& key, int value) {
    if (value < 1) reader.Fail(key, "must be at least 1");
}

// Health is counted down in a float while the game runs, which holds whole numbers exactly only
// up to 2^24: above it a small hit would be rounded away and register as no damage at all.
constexpr int MaxExactHealth = 1 << 24;

void RequireHealth(const DataReader& reader, const std::string& key, int value) {
    RequireAtLeastOne(reader, key, value);
    if (value > MaxExactHealth)
        reader.Fail(key, "must be at most " + std::to_string(MaxExactHealth) +
                             " (the largest whole number a float holds exactly)");
}

// Each entry reads its fields in the order they are declared (a braced list runs left to right).
MobInfo ReadMobInfo(const DataReader& entry) {
    return {entry.Int("level"), entry.String("spriteUrl"), entry.Int("cash"), entry.Int("health")};
}

DigBlockInfo ReadDigBlockInfo(const DataReader& entry) {
    return {entry.String("displayName"), entry.String("spriteUrl"), entry.Int("health"), entry.Int("reward")};
}

WeaponInfo ReadWeaponInfo(const DataReader& entry) {
    return {entry.Int("level"), entry.String("spriteUrl"), entry.String("bulletUrl"), entry.Int("damage")};
}

ToolInfo ReadToolInfo(const DataReader& entry) {
    return {entry.Int("level"), entry.String("spriteUrl"), entry.String("bulletUrl"), entry.Int("health"),
            entry.Int("damage")};
}

GTargetItem ReadTargetItem(const DataReader& entry) {
    return {entry.String("name"), entry.String("desc"), entry.Int("cost"), entry.String("completedContent")};
}

// Appends one entry per element of the array `key`, each read by `read`.
template <class T>
void ReadTable(const DataReader& reader, std::string_view key, std::vector<T>& table,
               T (*read)(const DataReader&)) {
    reader.ForEach(key, [&](const DataReader& e) { table.push_back(read(e)); });
}

WeaponBuyInfo ReadBuyInfo(const DataReader& entry) {
    return {entry.Int("level"), entry.Int("nextLevelNum"), entry.Int("cost"), entry.Int("exp")};
}

void CheckBuyTable(const DataReader& reader, std::string_view key, const std::vector<WeaponBuyInfo>& tiers,
                   std::size_t unitLevels, std::string_view unitKey) {
    RequireEntries(reader, key, tiers);
    RequireLevelsAreIndexes(reader, key, tiers);
    // Tier k buys unit level k; a tier past the last unit level would buy nothing.
    if (tiers.size() > unitLevels) {
        reader.Fail(key, "has more tiers than " + std::string(unitKey) + " has levels (tier k buys level k)");
    }
    CheckEntries(key, tiers, [&](const std::string& at, const WeaponBuyInfo& tier, std::size_t) {
        RequireNotNegative(reader, at + ".cost", tier.cost);
        RequireNotNegative(reader, at + ".exp", tier.exp);
        RequireAtLeastOne(reader, at + ".nextLevelNum", tier.nextLevelNum);
    });
}

// A null reference is reported under its key here, so the Read methods need no null check of their
// own for their templates.
const engine::Template* RequiredTemplate(const DataReader& reader, std::string_view key) {
    const engine::Template* found = reader.TemplateRef(key);
    if (!found) reader.Fail(key, "missing: this field must name an object template");
    return found;
}

template <class T>
const T* RequiredPart(const DataReader& reader, std::string_view key) {
    // Only the address is kept: the part is not owned here and has to outlive the object that
    // points to it.
    return &reader.RequiredAsset<T>(key);
}

// A sound group is optional: without a value under the key the result is a default AudioGroup, and
// nothing is reported. Where(key) gives FromJson the place to name for a group that is present.
AudioGroup ReadGroup(const DataReader& reader, std::string_view key) {
    const nlohmann::json* value = reader.Json(key);
    return value ? AudioGroup::FromJson(*value, reader.Where(key)) : AudioGroup{};
}

// Assets are read-only, so the player's level lives in a separate item, found by the asset's
// saveKey. The result is null without a live manager, without an asset, or when no item has that
// key; callers must check. The manager's map owns the item, so the pointer is not for keeping.
EnhanceItem* LiveEnhanceItem(const EnhanceSO* so) {
    GameMainManager* mgr = GameLocator::LiveMainManager();
    if (!mgr || !so) return nullptr;
    auto it = mgr->enhanceItems.find(so->saveKey);
    return it == mgr->enhanceItems.end() ? nullptr : it->second.get();
}

}  // namespace

void BattleCaveDataSO::Read(const DataReader& reader) {
    numOfFightBoss = reader.Int("numOfFightBoss");
    fightBossTime = reader.Int("fightBossTime");
    spawnItval = reader.Float("spawnItval");
    prefabRoot = RequiredTemplate(reader, "prefabRoot");
    ReadTable(reader, "mobInfoes", mobInfoes, ReadMobInfo);
    ReadTable(reader, "bossInfoes", bossInfoes, ReadMobInfo);
    RequireAtLeastOne(reader, "numOfFightBoss", numOfFightBoss);
    RequireAtLeastOne(reader, "fightBossTime", fightBossTime);
    if (!(spawnItval >= 0)) reader.Fail("spawnItval", "must not be negative");
    RequireEntries(reader, "mobInfoes", mobInfoes);
    RequireEntries(reader, "bossInfoes", bossInfoes);
    const auto checkMob = [&](const std::string& at, const MobInfo& mob, std::size_t) {
        RequireHealth(reader, at + ".health", mob.health);
        RequireNotNegative(reader, at + ".cash", mob.cash);
    };
    CheckEntries("mobInfoes", mobInfoes, checkMob);
    CheckEntries("bossInfoes", bossInfoes, checkMob);
}

void DigDataSO::Read(const DataReader& reader) {
    prefabRoot = RequiredTemplate(reader, "prefabRoot");
    toolPrefabRoot = RequiredTemplate(reader, "toolPrefabRoot");
    depthValueModifier = reader.Float("depthValueModifier", 1);
    autoDigTime = reader.Float("autoDigTime");
    waitAfterDigTime = reader.Float("waitAfterDigTime");
    ReadTable(reader, "digBlockInfoes", digBlockInfoes, ReadDigBlockInfo);
    reader.ForEach("digBlockPriorities", [this](const DataReader& e) {
        digBlockPriorities.push_back({e.Int("height"), e.Ints("priorities")});
    });
    RequireEntries(reader, "digBlockInfoes", digBlockInfoes);
    RequireEntries(reader, "digBlockPriorities", digBlockPriorities);
    CheckEntries("digBlockInfoes", digBlockInfoes,
                 [&](const std::string& at, const DigBlockInfo& block, std::size_t) {
                     RequireHealth(reader, at + ".health", block.health);
                     RequireNotNegative(reader, at + ".reward", block.reward);
                 });
    CheckEntries("digBlockPriorities", digBlockPriorities,
                 [&](const std::string& at, const DigBlockPriorityInfo& entry, std::size_t k) {
                     if (entry.priorities.size() > digBlockInfoes.size())
                         reader.Fail(at + ".priorities", "must not be longer than digBlockInfoes");
                     for (int w : entry.priorities) {
                         if (w < 0) reader.Fail(at + ".priorities", "weights must not be negative");
                     }
                     if (k > 0 && entry.height <= digBlockPriorities[k - 1].height)
                         reader.Fail(at + ".height",
                                     "must be greater than the height of the entry before it");
                 });
    if (!(autoDigTime >= 0)) reader.Fail("autoDigTime", "must not be negative");
    if (!(waitAfterDigTime >= 0)) reader.Fail("waitAfterDigTime", "must not be negative");
}

void WeaponBuyDataSO::Read(const DataReader& reader) {
    prefabRoot = RequiredTemplate(reader, "prefabRoot");
    bulletRoot = RequiredTemplate(reader, "bulletRoot");
    bulletSpeed = reader.Float("bulletSpeed");
    ReadTable(reader, "weaponBuyInfos", weaponBuyInfos, ReadBuyInfo);
    ReadTable(reader, "weaponInfoes", weaponInfoes, ReadWeaponInfo);
    if (!(bulletSpeed > 0)) reader.Fail("bulletSpeed", "must be above 0");
    RequireEntries(reader, "weaponInfoes", weaponInfoes);
    RequireLevelsAreIndexes(reader, "weaponInfoes", weaponInfoes);
    CheckBuyTable(reader, "weaponBuyInfos", weaponBuyInfos, weaponInfoes.size(), "weaponInfoes");
}

void ToolBuyDataSO::Read(const DataReader& reader) {
    prefabRoot = RequiredTemplate(reader, "prefabRoot");
    ReadTable(reader, "toolBuyInfoes", toolBuyInfoes, ReadBuyInfo);
    ReadTable(reader, "toolInfoes", toolInfoes, ReadToolInfo);
    RequireEntries(reader, "toolInfoes", toolInfoes);
    RequireLevelsAreIndexes(reader, "toolInfoes", toolInfoes);
    CheckBuyTable(reader, "toolBuyInfoes", toolBuyInfoes, toolInfoes.size(), "toolInfoes");
    // A digger without durability would never wear out by hitting blocks.
    CheckEntries("toolInfoes", toolInfoes, [&](const std::string& at, const ToolInfo& tool, std::size_t) {
        RequireHealth(reader, at + ".health", tool.health);
    });
}

void EnhanceSOData::Read(const DataReader& reader) {
    soes = reader.Assets<EnhanceSO>("soes");
    addCash = &reader.RequiredAsset<EnhanceSO>("addCash");
    addStone = &reader.RequiredAsset<EnhanceSO>("addStone");
    addWeaponDamage = &reader.RequiredAsset<EnhanceSO>("addWeaponDamage");
    addToolDamage = &reader.RequiredAsset<EnhanceSO>("addToolDamage");
    std::set<std::string> keys;
    for (std::size_t k = 0; k < soes.size(); ++k) {
        // The insertion reports false for a key already in the set. Keys must differ because
        // runtime items are looked up by saveKey, so two enhancements with one key would share a
        // single item and level.
        if (!keys.insert(soes[k]->saveKey).second)
            reader.Fail("soes[" + std::to_string(k) + "]",
                        "saveKey '" + soes[k]->saveKey + "' is used twice");
    }
    // Each asset is paired with its field name so that the loop can report the right key.
    const std::pair<const char*, const EnhanceSO*> named[] = {{"addCash", addCash},
                                                              {"addStone", addStone},
                                                              {"addWeaponDamage", addWeaponDamage},
                                                              {"addToolDamage", addToolDamage}};
    for (auto [key, so] : named) {
        // The comparison is by address, not by saveKey, so a named asset must be the very object
        // listed in soes. Being listed also brings it under the duplicate check above.
        if (std::find(soes.begin(), soes.end(), so) == soes.end())
            reader.Fail(key, "must also stand in soes");
    }
}

// The item is looked up anew on each call, so the answer follows the manager that is live now. It
// is null when there is none, as for the three accessors below.
EnhanceItem* EnhanceSOData::AddCashItem() const {
    return LiveEnhanceItem(addCash);
}
EnhanceItem* EnhanceSOData::AddStoneItem() const {
    return LiveEnhanceItem(addStone);
}
EnhanceItem* EnhanceSOData::AddWeaponDamageItem() const {
    return LiveEnhanceItem(addWeaponDamage);
}
EnhanceItem* EnhanceSOData::AddToolDamageItem() const {
    return LiveEnhanceItem(addToolDamage);
}

void GTargetSO::Read(const DataReader& reader) {
    allCompletedContent = reader.String("allCompletedContent");
    ReadTable(reader, "items", items, ReadTargetItem);
    CheckEntries("items", items, [&](const std::string& at, const GTargetItem& item, std::size_t) {
        RequireNotNegative(reader, at + ".cost", item.cost);
    });
}

void GameDataSO::Read(const DataReader& reader) {
    battleCaveDataSO = RequiredPart<BattleCaveDataSO>(reader, "battleCaveDataSO");
    digDataSO = RequiredPart<DigDataSO>(reader, "digDataSO");
    weaponBuyDataSO = RequiredPart<WeaponBuyDataSO>(reader, "weaponBuyDataSO");
    toolBuyDataSO = RequiredPart<ToolBuyDataSO>(reader, "toolBuyDataSO");
    enhanceDataSO = RequiredPart<EnhanceSOData>(reader, "enhanceDataSO");
    gTargetSO = RequiredPart<GTargetSO>(reader, "gTargetSO");
    reader.Child("soundCatalogs", [this](const DataReader& sounds) {
        soundCatalogs.agSlimeDeath = ReadGroup(sounds, "agSlimeDeath");
        soundCatalogs.agStoneDeath = ReadGroup(sounds, "agStoneDeath");
        soundCatalogs.agMerge = ReadGroup(sounds, "agMerge");
        soundCatalogs.agBGM = ReadGroup(sounds, "agBGM");
        soundCatalogs.agSlimeHit = ReadGroup(sounds, "agSlimeHit");
        soundCatalogs.agTargetPay = ReadGroup(sounds, "agTargetPay");
        soundCatalogs.agTargetCompleted = ReadGroup(sounds, "agTargetCompleted");
        soundCatalogs.agTargetAllCompleted = ReadGroup(sounds, "agTargetAllCompleted");
        soundCatalogs.agBuy = ReadGroup(sounds, "agBuy");
        soundCatalogs.agButton = ReadGroup(sounds, "agButton");
    });
}
