#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gameplay/GameSO.h"

namespace render {
class Sprite;
}

// One level of an enhancement: `price` (stone) buys it from the level below; `value` applies
// while the enhancement stands at it.
struct EnhanceLevelInfo {
    int level = 0;  // authored for readers of the file; the game goes by the entry's index
    int price = 0;
    float value = 0;
};

// One permanent enhancement bought with stone (a data asset, read-only at run time).
class EnhanceSO : public GameSO {
public:
    void Read(const DataReader& reader) override;

    std::string saveKey;      // identity: key of its runtime item and of its level in the save file
    std::string displayName;  // shown by the enhancement panel
    std::string iconPath;     // sprite path under sprites/, as authored
    std::shared_ptr<const render::Sprite> icon;
    std::string desc;
    int maxLevel = 0;
    std::vector<EnhanceLevelInfo> levelInfo;  // entry k describes level k + 1
};

// The player's level of one enhancement; owned by the central manager, kept by the save file.
struct EnhanceItem {
    const EnhanceSO* so = nullptr;
    int level = 0;  // 0: not bought

    bool HasBought() const { return level > 0; }
    bool IsMax() const { return so && level == so->maxLevel; }
    // The price of the next level.
    int Price() const;
    // The value of the current level.
    float Value() const;
    // Value rounded with halves going up (2.5 -> 3, -2.5 -> -2).
    int IntValue() const;
};
