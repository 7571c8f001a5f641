#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Status.h"

// The stored level of one enhancement.
struct EnhanceSavePair {
    std::string saveKey;
    int level = 0;
};

// The save file's record: what outlives a run. The document is one JSON object with exactly
// these keys, in this order.
struct PlayerProfile {
    // The largest file read as a profile. The game writes a few kilobytes; reading and parsing
    // take memory in proportion to the file, so a larger one is refused before it is read.
    static constexpr std::uintmax_t MaxFileBytes = 1 << 20;
    // The largest value a counter is read as (currencies, experience, cave level, play time,
    // target and payment, enhancement levels): far enough below the 32-bit limit that what the
    // game adds to a counter cannot overflow it.
    static constexpr int MaxCounter = 999'999'999;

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
    // key leaves its default. A failure (naming no file: the text is given) when the text is not
    // a JSON object or holds none of the keys (it is another file); a key of the wrong kind
    // counts as not parsing.
    // The reason a file is not read as a profile because of its size ("文件过大（…）"); nothing
    // when its size is fine or cannot be told (reading it then says what is wrong).
    static std::optional<std::string> OversizeProblem(const std::filesystem::path& file);
    [[nodiscard]] static engine::Result<PlayerProfile> Read(const std::string& json);
    // Brings every counter into 0..MaxCounter (the game writes none outside it). The keys of the
    // values changed, in the document's order; empty when none was out of range.
    std::vector<std::string> ClampCounters();
};
