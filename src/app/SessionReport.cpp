#include "app/SessionReport.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#include "app/ReportPlot.h"
#include "framework/EventManager.h"
#include "framework/GameLocator.h"
#include "gameplay/GameMainManager.h"
#include "gameplay/ToolEntity.h"
#include "gameplay/WeaponEntity.h"
#include "platform/engine/Log.h"
#include "platform/storage/Files.h"

namespace app {
namespace {

GameMainManager* LiveManager() {
    GameMainManager* mgr = GameLocator::LiveMainManager();
    return (mgr && mgr->so && mgr->weaponBuyInfo) ? mgr : nullptr;  // a game has started
}

// Opens the file for writing without changing it when it exists: the check that the run can
// write there, done before any play.
engine::Status CanWrite(const std::filesystem::path& path) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        return engine::Status::Failure(path, "cannot write the report there: it is a folder");
    // Opened, a FIFO waits for a reader; replaced, a device such as /dev/null is lost.
    if (!engine::Files::RegularOrAbsent(path))
        return engine::Status::Failure(path, "cannot write the report there: it is not a regular file");
    const bool existed = std::filesystem::exists(path, ec);
    std::ofstream probe(path, std::ios::out | std::ios::app);
    if (!probe)
        return engine::Status::Failure(path,
                                       std::string("cannot write the report there: ") + std::strerror(errno));
    probe.close();
    if (!existed) std::filesystem::remove(path, ec);
    return {};
}

// The index is the level: units of level 1, 1 and 3 give {0, 2, 0, 1}. The highest level present
// sets the length, so an empty grid gives an empty list.
template <class Cells>
std::vector<int> PerLevel(const Cells& cells) {
    std::vector<int> counts;
    for (const auto& cell : cells) {
        const auto* unit = cell.Get();
        if (!unit || !unit->info) continue;
        const auto level = static_cast<std::size_t>(unit->info->level);
        if (counts.size() <= level) counts.resize(level + 1, 0);
        ++counts[level];
    }
    return counts;
}

// Adds to the caller's totals without resetting them, so that both grids can be summed by two
// calls.
template <class Cells>
void AddUnits(const Cells& cells, int& units, int& levelSum) {
    for (const auto& cell : cells) {
        const auto* unit = cell.Get();
        if (!unit || !unit->info) continue;
        ++units;
        levelSum += unit->info->level;
    }
}

}  // namespace

// Works on a copy: "run.json" gives "run.png".
std::filesystem::path SessionReport::PlotPath(const std::filesystem::path& path) {
    std::filesystem::path plot = path;
    return plot.replace_extension(".png");
}

engine::Status SessionReport::Open(const std::filesystem::path& path) {
    file = path;
    if (engine::Status series = CanWrite(path); !series) return series;
    return CanWrite(PlotPath(path));
}

// Its subscriptions go with it.
SessionReport::~SessionReport() = default;

void SessionReport::Listen() {
    EventManager* bus = GameLocator::LiveEventManager();
    if (!subscriptions.empty() || !bus) return;
    using L = EventManager::PlainListener;
    for (auto type : {GameEventType::OnWeaponAdded, GameEventType::OnToolAdded})
        subscriptions.push_back(bus->Subscribe(type, L::Keyed(this, [this] { ++unitsAdded; })));
    for (auto type : {GameEventType::OnWeaponMerge, GameEventType::OnToolMerge})
        subscriptions.push_back(bus->Subscribe(type, L::Keyed(&mergeEvents, [this] { ++mergeEvents; })));
}

void SessionReport::StopListening() {
    subscriptions.clear();
}

void SessionReport::CountPurchases(const GameMainManager& mgr) {
    Listen();
    int units = 0, levelSum = 0, enhanceLevels = 0;
    AddUnits(mgr.weapons, units, levelSum);
    AddUnits(mgr.tools, units, levelSum);
    for (const auto& [key, item] : mgr.enhanceItems)
        enhanceLevels += item->level;
    // The first call only stores the counts to compare with, so units and enhancements of a loaded
    // game are not taken for purchases.
    if (watching) {
        // Each merge takes a unit away; the merge events that took none were level-ups.
        const int merges = std::max(0, lastUnits + unitsAdded - units);
        // With 10 units before, 2 added, 3 merge events and 11 units now, 10 + 2 - 11 = 1 merge
        // took a unit, so 2 events were level-ups and purchases grows by 2 + 2 = 4, plus any
        // enhancement levels gained.
        const int levelUps = std::max(0, mergeEvents - merges);
        purchases += unitsAdded + levelUps + std::max(0, enhanceLevels - lastEnhanceLevels);
    }
    watching = true;
    // The event counters cover one interval between calls and start again at zero; the totals
    // become the base of the next comparison.
    unitsAdded = mergeEvents = 0;
    lastUnits = units;
    lastEnhanceLevels = enhanceLevels;
}

// Copies the current state; the purchases are those known at the last CountPurchases, which Sample
// therefore calls first.
ReportRecord SessionReport::Take(const GameMainManager& mgr) const {
    ReportRecord r;
    r.seconds = mgr.seconds;
    r.caveLevel = mgr.curCaveLevel;
    r.money = mgr.Money();
    r.stone = mgr.Stone();
    r.weaponsPerLevel = PerLevel(mgr.weapons);
    r.toolsPerLevel = PerLevel(mgr.tools);
    for (const auto& [key, item] : mgr.enhanceItems)
        r.enhancements[key] = item->level;
    r.targetIndex = mgr.tarIndex;
    r.kills = mgr.killCount;
    r.blocksBroken = mgr.blocksBroken;
    r.purchases = purchases;
    return r;
}

void SessionReport::Sample() {
    GameMainManager* mgr = LiveManager();
    if (!mgr) return;
    CountPurchases(*mgr);
    if (records.empty()) nextMinute = mgr->seconds / 60;  // a loaded game goes on from its time
    if (mgr->seconds < nextMinute * 60) return;
    records.push_back(Take(*mgr));
    nextMinute = mgr->seconds / 60 + 1;
    seriesFailures.Note(WriteSeries());
}

engine::Status SessionReport::Finish() {
    StopListening();
    if (GameMainManager* mgr = LiveManager()) {
        if (records.empty() || records.back().seconds < mgr->seconds) records.push_back(Take(*mgr));
    }
    const engine::Status written = WriteSeries();
    seriesFailures.Note(written);
    const engine::Status series = seriesFailures.Finish();
    const engine::Status plotted = ReportPlot::Write(records, PlotPath(file));
    if (!plotted) engine::Log::Error(plotted.Message());
    // The last rewrite holds every record: when it succeeded, the earlier failures lost nothing.
    if (!written) return series;
    return plotted;
}

// The ordered JSON type keeps the fields in the order given here. "minute" is a whole number: 754
// s gives 12.
nlohmann::ordered_json SessionReport::ToJson(const ReportRecord& r) {
    return nlohmann::ordered_json{{"seconds", r.seconds},
                                  {"minute", r.seconds / 60},
                                  {"caveLevel", r.caveLevel},
                                  {"money", r.money},
                                  {"stone", r.stone},
                                  {"weaponsPerLevel", r.weaponsPerLevel},
                                  {"toolsPerLevel", r.toolsPerLevel},
                                  {"enhancements", r.enhancements},
                                  {"targetIndex", r.targetIndex},
                                  {"kills", r.kills},
                                  {"blocksBroken", r.blocksBroken},
                                  {"purchases", r.purchases}};
}

engine::Status SessionReport::WriteSeries() const {
    nlohmann::ordered_json series = nlohmann::ordered_json::array();
    for (const auto& r : records)
        series.push_back(ToJson(r));
    const engine::Status written = engine::Files::WriteAllTextAtomic(file, series.dump(1) + "\n");
    if (!written)
        return engine::Status::Failure(file, "the report could not be written (" + written.Message() + ")");
    return {};
}

}  // namespace app
