/*
 * Loads the game's data tables and checks them as they are read, so that code that later indexes
 * them finds the entries it expects. Each table's Read fills its fields first and then tests them,
 * passing a broken rule to reader.Fail with the key it concerns. The helpers at the top hold the
 * rules that several tables share, and GameDataSO::Read gathers the separate assets into one. The
 * enhancement accessors work at run time instead: they go from an asset to the player's item
 * through the main manager.
 */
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

// Entry k of a level table has level k: merging, buying and the save file move between
// entries by adding 1 to `level` or by using it as an index.
template <class T>
void RequireLevelsAreIndexes(const DataReader& reader, std::string_view key, const std::vector<T>& table) {
    for (std::size_t k = 0; k < table.size(); ++k) {
        if (table[k].level != static_cast<int>(k)) {
            // For weaponInfoes with levels 0 and 2, entry 1 breaks the rule: the key is
            // "weaponInfoes[1].level" and the message says it found 2.
            reader.Fail(std::string(key) + "[" + std::to_string(k) + "].level",
                        "must equal its index " + std::to_string(k) + " (found " +
                            std::to_string(table[k].level) + ")");
        }
    }
}

// Zero passes, so free or unrewarded entries are allowed. The key comes in complete, with table,
// index and field, because the caller knows the position.
void RequireNotNegative(const DataReader& reader, const std::string& key, int value) {
    if (value < 0) reader.Fail(key, "must not be negative");
}

MobInfo ReadMobInfo(const DataReader& entry) {
    MobInfo info;
    info.level = entry.Int("level");
    info.spriteUrl = entry.String("spriteUrl");
    info.cash = entry.Int("cash");
    info.health = entry.Int("health");
    return info;
}

WeaponBuyInfo ReadBuyInfo(const DataReader& entry) {
    WeaponBuyInfo info;
    info.level = entry.Int("level");
    info.nextLevelNum = entry.Int("nextLevelNum");
    info.cost = entry.Int("cost");
    info.exp = entry.Int("exp");
    return info;
}

// Shared by the weapon and tool shops. Fewer tiers than unit levels is accepted: with 10 unit
// levels, 6 tiers cover levels 0 to 5, while 11 tiers fail because tier 10 has no unit.
void CheckBuyTable(const DataReader& reader, std::string_view key, const std::vector<WeaponBuyInfo>& tiers,
                   std::size_t unitLevels, std::string_view unitKey) {
    RequireEntries(reader, key, tiers);
    RequireLevelsAreIndexes(reader, key, tiers);
    // Tier k buys unit level k; a tier past the last unit level would buy nothing.
    if (tiers.size() > unitLevels) {
        reader.Fail(key, "has more tiers than " + std::string(unitKey) + " has levels (tier k buys level k)");
    }
    for (std::size_t k = 0; k < tiers.size(); ++k) {
        const std::string at = std::string(key) + "[" + std::to_string(k) + "]";
        RequireNotNegative(reader, at + ".cost", tiers[k].cost);
        RequireNotNegative(reader, at + ".exp", tiers[k].exp);
        // Unlike cost and exp, this count may not be 0.
        if (tiers[k].nextLevelNum < 1) reader.Fail(at + ".nextLevelNum", "must be at least 1");
    }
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
    reader.ForEach("mobInfoes", [this](const DataReader& e) { mobInfoes.push_back(ReadMobInfo(e)); });
    reader.ForEach("bossInfoes", [this](const DataReader& e) { bossInfoes.push_back(ReadMobInfo(e)); });
    if (numOfFightBoss < 1) reader.Fail("numOfFightBoss", "must be at least 1");
    if (fightBossTime < 1) reader.Fail("fightBossTime", "must be at least 1");
    // Written as a negated comparison so that NaN fails too: NaN < 0 is false and would slip
    // through.
    if (!(spawnItval >= 0)) reader.Fail("spawnItval", "must not be negative");
    RequireEntries(reader, "mobInfoes", mobInfoes);
    RequireEntries(reader, "bossInfoes", bossInfoes);
    // Both tables obey the same rules; comparing the address picks the key to report. Their levels
    // are not compared with their indexes, as those of weapons and tools are.
    for (auto* table : {&mobInfoes, &bossInfoes}) {
        const char* key = table == &mobInfoes ? "mobInfoes" : "bossInfoes";
        for (std::size_t k = 0; k < table->size(); ++k) {
            if ((*table)[k].health < 1)
                reader.Fail(std::string(key) + "[" + std::to_string(k) + "].health", "must be at least 1");
            RequireNotNegative(reader, std::string(key) + "[" + std::to_string(k) + "].cash",
                               (*table)[k].cash);
        }
    }
}

void DigDataSO::Read(const DataReader& reader) {
    prefabRoot = RequiredTemplate(reader, "prefabRoot");
    toolPrefabRoot = RequiredTemplate(reader, "toolPrefabRoot");
    depthValueModifier = reader.Float("depthValueModifier", 1);
    autoDigTime = reader.Float("autoDigTime");
    waitAfterDigTime = reader.Float("waitAfterDigTime");
    reader.ForEach("digBlockInfoes", [this](const DataReader& e) {
        DigBlockInfo info;
        info.displayName = e.String("displayName");
        info.spriteUrl = e.String("spriteUrl");
        info.health = e.Int("health");
        info.reward = e.Int("reward");
        digBlockInfoes.push_back(info);
    });
    reader.ForEach("digBlockPriorities", [this](const DataReader& e) {
        digBlockPriorities.push_back({e.Int("height"), e.Ints("priorities")});
    });
    RequireEntries(reader, "digBlockInfoes", digBlockInfoes);
    RequireEntries(reader, "digBlockPriorities", digBlockPriorities);
    for (std::size_t k = 0; k < digBlockInfoes.size(); ++k) {
        // SetInfo makes this the block's HP, and HP of 0 counts as dead. TakeDamage ignores a dead
        // block, so one authored with 0 would never break or raise its death event.
        if (digBlockInfoes[k].health < 1)
            reader.Fail("digBlockInfoes[" + std::to_string(k) + "].health", "must be at least 1");
        RequireNotNegative(reader, "digBlockInfoes[" + std::to_string(k) + "].reward",
                           digBlockInfoes[k].reward);
    }
    for (std::size_t k = 0; k < digBlockPriorities.size(); ++k) {
        const auto& entry = digBlockPriorities[k];
        const std::string at = "digBlockPriorities[" + std::to_string(k) + "]";
        // Weights are matched to block kinds by position, so a longer list would hold weights for
        // no kind. A shorter one passes: 2 weights with 5 kinds is accepted.
        if (entry.priorities.size() > digBlockInfoes.size())
            reader.Fail(at + ".priorities", "must not be longer than digBlockInfoes");
        for (int w : entry.priorities) {
            if (w < 0) reader.Fail(at + ".priorities", "weights must not be negative");
        }
        // Heights must rise strictly, so 0, 10, 10 fails at entry 2. The first entry has nothing
        // before it and may start at any height.
        if (k > 0 && entry.height <= digBlockPriorities[k - 1].height)
            reader.Fail(at + ".height", "must be greater than the height of the entry before it");
    }
    if (!(autoDigTime >= 0)) reader.Fail("autoDigTime", "must not be negative");
    if (!(waitAfterDigTime >= 0)) reader.Fail("waitAfterDigTime", "must not be negative");
}

void WeaponBuyDataSO::Read(const DataReader& reader) {
    prefabRoot = RequiredTemplate(reader, "prefabRoot");
    bulletRoot = RequiredTemplate(reader, "bulletRoot");
    bulletSpeed = reader.Float("bulletSpeed");
    reader.ForEach("weaponBuyInfos",
                   [this](const DataReader& e) { weaponBuyInfos.push_back(ReadBuyInfo(e)); });
    reader.ForEach("weaponInfoes", [this](const DataReader& e) {
        WeaponInfo info;
        info.level = e.Int("level");
        info.spriteUrl = e.String("spriteUrl");
        info.bulletUrl = e.String("bulletUrl");
        info.damage = e.Int("damage");
        weaponInfoes.push_back(info);
    });
    // Zero is refused here along with negative values and NaN.
    if (!(bulletSpeed > 0)) reader.Fail("bulletSpeed", "must be above 0");
    RequireEntries(reader, "weaponInfoes", weaponInfoes);
    RequireLevelsAreIndexes(reader, "weaponInfoes", weaponInfoes);
    // This has to follow the reading of both tables, since the number of tiers is compared with
    // the number of weapon levels.
    CheckBuyTable(reader, "weaponBuyInfos", weaponBuyInfos, weaponInfoes.size(), "weaponInfoes");
}

void ToolBuyDataSO::Read(const DataReader& reader) {
    prefabRoot = RequiredTemplate(reader, "prefabRoot");
    reader.ForEach("toolBuyInfoes", [this](const DataReader& e) { toolBuyInfoes.push_back(ReadBuyInfo(e)); });
    reader.ForEach("toolInfoes", [this](const DataReader& e) {
        ToolInfo info;
        info.level = e.Int("level");
        info.spriteUrl = e.String("spriteUrl");
        info.bulletUrl = e.String("bulletUrl");
        info.health = e.Int("health");
        info.damage = e.Int("damage");
        toolInfoes.push_back(info);
    });
    // The unit table is tested before the shop table, whose limit depends on its size.
    RequireEntries(reader, "toolInfoes", toolInfoes);
    RequireLevelsAreIndexes(reader, "toolInfoes", toolInfoes);
    CheckBuyTable(reader, "toolBuyInfoes", toolBuyInfoes, toolInfoes.size(), "toolInfoes");
    for (std::size_t k = 0; k < toolInfoes.size(); ++k) {
        // A digger without durability would never wear out by hitting blocks.
        if (toolInfoes[k].health < 1)
            reader.Fail("toolInfoes[" + std::to_string(k) + "].health", "must be at least 1");
    }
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
    reader.ForEach("items", [this](const DataReader& e) {
        GTargetItem item;
        item.name = e.String("name");
        item.desc = e.String("desc");
        item.cost = e.Int("cost");
        item.completedContent = e.String("completedContent");
        items.push_back(item);
    });
    // The list may be empty, unlike the tables the game indexes, and a cost of 0 is accepted.
    for (std::size_t k = 0; k < items.size(); ++k)
        RequireNotNegative(reader, "items[" + std::to_string(k) + "].cost", items[k].cost);
}

void GameDataSO::Read(const DataReader& reader) {
    // All six parts are separate assets and are required, whereas the sound groups below may be
    // left out one by one.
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
    });
}
