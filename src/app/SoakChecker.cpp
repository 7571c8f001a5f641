#include "app/SoakChecker.h"

#include <sys/resource.h>

#include <map>
#include <set>

#include "framework/EventManager.h"
#include "framework/GameLocator.h"
#include "gameplay/BulletEntity.h"
#include "gameplay/GameMainManager.h"
#include "gameplay/PlayerProfile.h"
#include "gameplay/ProfileFields.h"
#include "gameplay/ToolEntity.h"
#include "gameplay/WeaponEntity.h"
#include "platform/engine/Engine.h"
#include "platform/storage/Files.h"

namespace app {
namespace {

// The manager of a game that has started (its tiers are set by the start).
GameMainManager* StartedGame() {
    GameMainManager* mgr = GameLocator::LiveMainManager();
    // Both buy tiers are required because Expected reads their levels without a further check.
    return mgr && mgr->so && mgr->weaponBuyInfo && mgr->toolBuyInfo ? mgr : nullptr;
}

// 7500 s gives "game time 2 h 5 min"; the remaining seconds are dropped.
std::string Clock(int seconds) {
    return "game time " + std::to_string(seconds / 3600) + " h " + std::to_string(seconds / 60 % 60) + " min";
}

// One entry per cell in cell order, with -1 for an empty one, so a unit that moved to another cell
// shows up as a difference.
template <class Unit, std::size_t N>
std::vector<int> Levels(const std::array<engine::Handle<Unit>, N>& cells) {
    std::vector<int> levels;
    for (const auto& cell : cells) {
        const Unit* unit = cell.Get();
        levels.push_back(unit && unit->info ? unit->info->level : -1);
    }
    return levels;
}

// The game's state as the save file keeps it, read from the manager's own fields (not through
// the save code that is being checked).
PlayerProfile Expected(const GameMainManager& mgr) {
    PlayerProfile p;
    p.stone = mgr.Stone();
    p.money = mgr.Money();
    p.weapons = Levels(mgr.weapons);
    p.tools = Levels(mgr.tools);
    p.weaponExp = mgr.weaponBuyExp;
    p.toolExp = mgr.toolBuyExp;
    p.weaponInfoLevel = mgr.weaponBuyInfo->level;
    p.toolInfoLevel = mgr.toolBuyInfo->level;
    p.caveIndex = mgr.curCaveLevel;
    p.seconds = mgr.seconds;
    p.targetIndex = mgr.tarIndex;
    p.targetPay = mgr.tarHasSend;
    // Follows enhanceOrder and not the container's own order, because Differences compares the
    // pairs position by position. Keys without an item are left out.
    for (const std::string& key : mgr.enhanceOrder) {
        auto it = mgr.enhanceItems.find(key);
        if (it != mgr.enhanceItems.end()) p.enhanceSavePairs.push_back({key, it->second->level});
    }
    return p;
}

// Every occupied cell holds a live unit of a level, no unit stands in two cells, and the scene
// holds no unit of the grid's kind outside its cells. Empty when that holds, else what is wrong.
template <class Unit, std::size_t N>
std::string GridProblem(const std::array<engine::Handle<Unit>, N>& cells) {
    static_assert(N == 18, "a grid is 6 x 3 cells");
    std::set<const Unit*> seen;
    for (std::size_t i = 0; i < N; ++i) {
        const Unit* unit = cells[i].Get();
        if (!unit) continue;
        // Tested before the unit is recorded as seen: a unit already being destroyed counts as an
        // error even though its handle still resolves.
        if (!unit->info || unit->Owner().IsDestroying())
            return "cell " + std::to_string(i) + " holds a dead unit";
        // The insertion fails when an earlier cell already held the same unit.
        if (!seen.insert(unit).second) return "cell " + std::to_string(i) + " holds a unit of another cell";
    }
    // The set holds each unit once, so its size is the number of occupied cells. Five units found
    // for four cells means one was left behind outside the grid.
    const std::size_t inScene = engine::Engine::Instance().FindObjectsOfType<Unit>(true).size();
    if (inScene != seen.size()) {
        return std::to_string(inScene) + " units in the scene for " + std::to_string(seen.size()) +
               " occupied cells";
    }
    return {};
}

}  // namespace

// These texts become part of the failure messages built in Check.
const char* SoakChecker::Name(Invariant invariant) {
    switch (invariant) {
        case Invariant::Currencies:
            return "money and stone within 0..9999999 after every change";
        case Invariant::Grids:
            return "18 cells per grid, every unit alive and in one cell";
        case Invariant::Bullets:
            return "at most one bullet per weapon";
        case Invariant::Destroyed:
            return "every destroyed object gone by the end of its frame";
        case Invariant::DigCycle:
            return "dig cycle alternating ready/dig and turning";
        case Invariant::SaveLoadsBack:
            return "the save loads back equal";
    }
    return "?";
}

// Its subscriptions go with it.
SoakChecker::~SoakChecker() = default;

long SoakChecker::Passed() const {
    long total = 0;
    for (long n : passed)
        total += n;
    return total;
}

long SoakChecker::Failed() const {
    long total = 0;
    for (long n : failed)
        total += n;
    return total;
}

// The peak resident size of the process, which the system never lowers again. Growth between two
// readings therefore means a new high, while equal readings do not show that memory was given
// back.
long SoakChecker::PeakKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Each result is counted, but only the first MaxDescribed failures are described, which bounds the
// list in a long run. The time is that of the last AfterFrame, so a currency change during a frame
// carries the time of the frame before.
void SoakChecker::Check(Invariant invariant, bool ok, const std::string& what) {
    if (ok) {
        ++passed[Index(invariant)];
        return;
    }
    ++failed[Index(invariant)];
    if (failures.size() < MaxDescribed)
        failures.push_back(Clock(gameSeconds) + ": " + Name(invariant) + ": " + what);
}

void SoakChecker::Listen(GameMainManager& mgr) {
    EventManager* bus = GameLocator::LiveEventManager();
    if (!bus || bus == listeningTo) return;
    listeningTo = bus;
    currencyChanged =
        bus->Subscribe(GameEventType::CurrencyChanged,
                       EventManager::PlainListener::Keyed(this, [this] { OnCurrencyChanged(); }));
    // The minutes are counted from the game's own clock: a loaded game goes on from its time.
    if (nextMinute < 0) nextMinute = mgr.seconds / 60 + 1;
}

void SoakChecker::StopListening() {
    currencyChanged.Reset();
    listeningTo = nullptr;
}

// Runs inside the event, so a value that leaves the range and returns within one frame is still
// caught.
void SoakChecker::OnCurrencyChanged() {
    const GameMainManager* mgr = GameLocator::LiveMainManager();
    if (!mgr) return;
    const auto within = [](int v) { return v >= 0 && v <= GameMainManager::CurrencyCap; };
    Check(Invariant::Currencies, within(mgr->Money()) && within(mgr->Stone()),
          "money " + std::to_string(mgr->Money()) + ", stone " + std::to_string(mgr->Stone()));
}

void SoakChecker::AfterFrame() {
    GameMainManager* mgr = StartedGame();
    if (!mgr) return;
    Listen(*mgr);
    // Set before the checks below, since their messages use it.
    gameSeconds = mgr->seconds;
    WatchDigCycle(*mgr);
    // The next minute is taken from the clock, so a jump over several minutes leads to one round
    // of checks.
    if (mgr->seconds >= nextMinute * 60) {
        EveryMinute(*mgr);
        nextMinute = mgr->seconds / 60 + 1;
    }
}

// Every change of the dig machine's state goes from ready to dig or from dig to ready.
void SoakChecker::WatchDigCycle(GameMainManager& mgr) {
    // States are compared by address with the manager's own ready and dig states. Without a
    // machine this is null, which equals the initial digState and so checks nothing.
    const State* now = mgr.stoneMachine ? mgr.stoneMachine->CurState() : nullptr;
    if (now == digState) return;
    const State* ready = mgr.readyState.get();
    const State* dig = mgr.startDig.get();
    const bool alternates = digState ? (digState == ready && now == dig) || (digState == dig && now == ready)
                                     : now == ready;  // a game starts ready
    Check(Invariant::DigCycle, alternates, "the dig machine went to another state than the next one");
    // A full cycle ends with the return from dig to ready; the way out is not counted.
    if (digState == dig && now == ready) ++digCycles;
    digState = now;
    // EveryMinute measures a stall from this time, so it has to be set on each change, the faulty
    // ones included.
    lastDigChange = mgr.seconds;
}

void SoakChecker::EveryMinute(GameMainManager& mgr) {
    ++minutesChecked;
    CheckGrids(mgr);
    CheckBullets(mgr);
    CheckDestroyed();
    // The second half of the dig rule: WatchDigCycle only judges changes, so a machine that stands
    // still would pass there unnoticed.
    Check(Invariant::DigCycle, mgr.seconds - lastDigChange <= StallSeconds,
          "no change of state for " + std::to_string(mgr.seconds - lastDigChange) + " s");
    CheckSaveLoadsBack(mgr);
    lastObjects = engine::Engine::Instance().Objects().size();
    lastPictures = render::Sprite::Cached();
    // The list's size tells which hour is due: the first entry is taken from 3600 s on, the second
    // from 7200 s on. At most one is added per call.
    if (mgr.seconds >= 3600 * static_cast<int>(hourlyPeakKb.size() + 1)) hourlyPeakKb.push_back(PeakKb());
    // A baseline of 0 means not taken yet. It is taken once, at the first minute check at or after
    // baselineSecond, together with the object and picture counts of that moment.
    if (baselineKb == 0 && mgr.seconds >= baselineSecond) {
        baselineKb = PeakKb();
        baselineObjects = lastObjects;
        baselinePictures = render::Sprite::Cached();
    }
}

// Records two results per call, one for each grid, so a fault in one does not hide the other.
void SoakChecker::CheckGrids(GameMainManager& mgr) {
    const std::string weapons = GridProblem(mgr.weapons);
    Check(Invariant::Grids, weapons.empty(), "weapons: " + weapons);
    const std::string tools = GridProblem(mgr.tools);
    Check(Invariant::Grids, tools.empty(), "tools: " + tools);
}

void SoakChecker::CheckBullets(GameMainManager& mgr) {
    std::map<const WeaponEntity*, int> inFlight;
    for (const BulletEntity* bullet : engine::Engine::Instance().FindObjectsOfType<BulletEntity>(true)) {
        // The pointer form of any_cast gives null, instead of throwing, when the bullet carries
        // data of another type. Such bullets, and those whose weapon is gone, are not counted.
        const auto* firer = std::any_cast<engine::Handle<WeaponEntity>>(&bullet->data);
        if (const WeaponEntity* weapon = firer ? firer->Get() : nullptr) ++inFlight[weapon];
    }
    for (std::size_t i = 0; i < mgr.weapons.size(); ++i) {
        const WeaponEntity* weapon = mgr.weapons[i].Get();
        if (!weapon) continue;
        // Indexing the map adds a 0 for a weapon without bullets, so each occupied cell yields one
        // result.
        const int bullets = inFlight[weapon];
        Check(Invariant::Bullets, bullets <= 1,
              "the weapon of cell " + std::to_string(i) + " has " + std::to_string(bullets) +
                  " bullets in flight");
    }
}

void SoakChecker::CheckDestroyed() {
    const std::size_t kept = engine::Engine::Instance().DestroyedButKept();
    Check(Invariant::Destroyed, kept == 0,
          std::to_string(kept) + " destroyed objects or components still held");
}

// The real save (into the run's data folder), read back into a fresh profile, compared with what
// the manager holds.
void SoakChecker::CheckSaveLoadsBack(GameMainManager& mgr) {
    const PlayerProfile expected = Expected(mgr);
    mgr.SaveGame();
    const engine::Result<std::string> text = engine::Files::ReadAllText(GameMainManager::ProfilePath());
    if (!text) {
        Check(Invariant::SaveLoadsBack, false, "the save cannot be read back: " + text.Message());
        return;
    }
    const engine::Result<PlayerProfile> loaded = PlayerProfile::Read(*text);
    if (!loaded) {
        Check(Invariant::SaveLoadsBack, false, "the save cannot be read back: " + loaded.Message());
        return;
    }
    const std::string differences = ProfileDifferences(expected, *loaded);
    Check(Invariant::SaveLoadsBack,
          differences.empty() && loaded->weapons.size() == 18 && loaded->tools.size() == 18,
          "the save differs in " + (differences.empty() ? std::string("the grid sizes") : differences));
}

}  // namespace app
