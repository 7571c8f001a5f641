#pragma once

#include <optional>
#include <string>
#include <vector>

// The stored level of one enhancement.
struct EnhanceSavePair {
    std::string saveKey;
    int level = 0;
};

// The save file's record: what outlives a run. The document is one JSON object with exactly
// these keys, in this order.
struct PlayerProfile {
    int stone = 0;
    int money = 0;
    std::vector<int> weapons;  // per grid cell: -1 empty, else the unit's level
    std::vector<int> tools;
    int weaponExp = 0;
    int toolExp = 0;
    int weaponInfoLevel = 0;
    int toolInfoLevel = 0;
    int caveIndex = 0;
    int seconds = 0;
    int targetIndex = 0;
    int targetPay = 0;
    std::vector<EnhanceSavePair> enhanceSavePairs;

    // The document, indented over several lines when `pretty`, else on one line.
    std::string Write(bool pretty = false) const;
    // A profile parsed from a document: keys matched by name, unknown keys ignored, a missing
    // key leaves its default. Nothing when the text is not a JSON object (the reason goes to
    // `error` when given); a key of the wrong kind counts as not parsing.
    static std::optional<PlayerProfile> Read(const std::string& json, std::string* error = nullptr);
};
