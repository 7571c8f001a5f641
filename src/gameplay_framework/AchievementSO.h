#pragma once

#include <memory>
#include <string>

#include "gameplay_framework/AchievementLogic.h"
#include "gameplay_framework/DataAssets.h"
#include "gameplay_framework/Tags.h"

// One authored achievement with its condition (a polymorphic record, {"kind": "ReachCave",
// "targetCave": 5}). Every asset has a logic.
class AchievementSO : public DataAsset {
public:
    std::string saveKey;
    std::string displayName;
    std::string icon;  // sprite path
    TagContainer tagContainer;
    std::string desc;
    std::unique_ptr<AchievementLogic> logic;

    void Read(const DataReader& reader) override;
};

// The runtime record of one achievement: the asset and this run's own copy of its condition.
class AchievementItem {
public:
    const AchievementSO* so = nullptr;
    bool achieved = false;
    std::unique_ptr<AchievementLogic> logic;
    // Present in the record; nothing writes or reads them.
    float Progress = 0;
    int Value = 0;
    int MaxValue = 0;
};
