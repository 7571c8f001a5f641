#pragma once

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/engine/RepeatedFailure.h"
#include "platform/engine/Status.h"
#include "platform/engine/Subscription.h"

class GameMainManager;

namespace app {

// One sample of a running game, taken at each whole minute of play time.
struct ReportRecord {
    int seconds = 0;  // play time
    int caveLevel = 0;
    int money = 0;
    int stone = 0;
    std::vector<int> weaponsPerLevel;  // units on the weapon grid, by level
    std::vector<int> toolsPerLevel;
    std::map<std::string, int> enhancements;  // save key -> level
    int targetIndex = 0;
    int kills = 0;
    int blocksBroken = 0;
    int purchases = 0;  // units bought, paid level-ups and enhancement levels, since the start
};

// --report FILE: a JSON time series of the game with one record per minute of play time,
// rewritten (atomically) after every record, and at the end a plot of cave level, money and
// stone against play time beside it (FILE with the extension .png).
class SessionReport {
public:
    SessionReport() = default;
    ~SessionReport();
    SessionReport(const SessionReport&) = delete;
    SessionReport& operator=(const SessionReport&) = delete;

    // Checks before any play that both files can be written; a failure names the file and the
    // reason.
    [[nodiscard]] engine::Status Open(const std::filesystem::path& file);
    // Once per frame: notes purchases and takes the minute's record when one is due.
    void Sample();
    // The last record (when play time moved on since the previous one), the file and the plot.
    // A failure when the file or the plot could not be written at the end (each is logged; a
    // file that failed every minute is logged once then, and once here with the count).
    [[nodiscard]] engine::Status Finish();

    static std::filesystem::path PlotPath(const std::filesystem::path& file);
    static nlohmann::ordered_json ToJson(const ReportRecord& record);
    const std::vector<ReportRecord>& Records() const { return records; }

private:
    ReportRecord Take(const GameMainManager& mgr) const;
    void CountPurchases(const GameMainManager& mgr);
    void Listen();
    void StopListening();
    [[nodiscard]] engine::Status WriteSeries() const;

    std::filesystem::path file;
    std::vector<ReportRecord> records;
    int nextMinute = 0;
    // Purchases are told apart from merges by what the grids' events and unit counts say
    // between two frames: an added unit is bought; a merge event that loses no unit is a paid
    // level-up; enhancement levels gained are bought too.
    std::vector<engine::Subscription> subscriptions;
    bool watching = false;
    int unitsAdded = 0;
    int mergeEvents = 0;
    int lastUnits = 0;
    int lastEnhanceLevels = 0;
    int purchases = 0;
    engine::RepeatedFailure seriesFailures;
};

}  // namespace app
