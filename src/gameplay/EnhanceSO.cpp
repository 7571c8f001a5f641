/*
 * Loads one enhancement's authored data and answers what the player's item costs and yields at its
 * level. Both lookups lean on entry k describing level k + 1.
 */
#include "gameplay/EnhanceSO.h"

#include <cmath>

#include "framework/GameUtils.h"
#include "platform/render/Sprite.h"

void EnhanceSO::Read(const DataReader& reader) {
    saveKey = reader.String("saveKey");
    displayName = reader.String("displayName");
    iconPath = reader.ExistingFile("icon", "sprites", {".png"});
    if (!iconPath.empty()) icon = render::Sprite::Load(iconPath);
    desc = reader.String("desc");
    maxLevel = reader.Int("maxLevel");
    reader.ForEach("levelInfo", [this](const DataReader& entry) {
        levelInfo.push_back({entry.Int("level"), entry.Int("price"), entry.Float("value")});
    });
    if (saveKey.empty()) reader.Fail("saveKey", "an enhancement needs its save key");
    if (static_cast<int>(levelInfo.size()) < maxLevel)
        reader.Fail("levelInfo", "needs an entry for every level up to maxLevel");
}

int EnhanceItem::Price() const {
    // At level 2 the next level is 3, which is entry 2, so the level itself is the index.
    return so ? GameUtils::GetInRange(so->levelInfo, level).price : 0;
}

float EnhanceItem::Value() const {
    return so ? GameUtils::GetInRange(so->levelInfo, level - 1).value : 0;
}

int EnhanceItem::IntValue() const {
    // Floor keeps negatives right: -2.7 becomes -2.2, then -3, where the cast alone would give -2.
    return static_cast<int>(std::floor(Value() + 0.5f));
}
