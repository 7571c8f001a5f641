#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/engine/Subscription.h"
#include "platform/render/Sprite.h"

class GameMainManager;
class EventManager;
class State;

namespace app {

// The checks of a long autoplayed run (`cave-merge-soak`, `make soak`): the invariants a player
// relies on, and the process's peak memory. It watches from outside the game's frame (RunGame's
// frame observer): the currencies after every change, the dig cycle after every frame, the rest
// once every minute of game time. A failed check is counted and described; the run goes on.
class SoakChecker {
public:
    enum class Invariant {
        Currencies,     // money and stone within 0..9 999 999 after every change
        Grids,          // 18 cells a grid, each unit alive and in one cell, no unit outside them
        Bullets,        // at most one bullet in flight per weapon
        Destroyed,      // nothing destroyed is still there once its frame has ended
        DigCycle,       // ready and dig alternate, and the cycle keeps turning
        SaveLoadsBack,  // the save, read into a fresh profile, equals the game's state
    };
    static constexpr int InvariantCount = 6;
    static const char* Name(Invariant invariant);

    // A dig cycle that has not changed state for this long has stalled.
    static constexpr int StallSeconds = 600;
    // Failures described in full; the others are only counted.
    static constexpr std::size_t MaxDescribed = 20;

    SoakChecker() = default;
    ~SoakChecker();
    SoakChecker(const SoakChecker&) = delete;
    SoakChecker& operator=(const SoakChecker&) = delete;

    // After every frame of the run.
    void AfterFrame();

    long Passed(Invariant invariant) const { return passed[Index(invariant)]; }
    long Failed(Invariant invariant) const { return failed[Index(invariant)]; }
    long Passed() const;
    long Failed() const;
    const std::vector<std::string>& Failures() const { return failures; }
    int MinutesChecked() const { return minutesChecked; }
    // Game time of the last frame seen, in whole seconds.
    int GameSeconds() const { return gameSeconds; }
    int DigCycles() const { return digCycles; }

    // Peak resident memory of the process in KiB: now, and when the game clock passed `second`
    // (0 until it has) — the soak's baseline is the first hour.
    static long PeakKb();
    void SetBaselineSecond(int second) { baselineSecond = second; }
    long PeakKbAtBaseline() const { return baselineKb; }
    // Pictures decoded between the baseline and the last minute checked (levels reached for the
    // first time), and their KiB.
    std::size_t PicturesSinceBaseline() const { return lastPictures.pictures - baselinePictures.pictures; }
    long PictureKbSinceBaseline() const {
        return static_cast<long>((lastPictures.bytes - baselinePictures.bytes) / 1024);
    }
    // The peak at the end of each hour of game time, in KiB (hour 1 first).
    const std::vector<long>& HourlyPeakKb() const { return hourlyPeakKb; }
    // Scene objects alive at the baseline and at the last minute checked.
    std::size_t ObjectsAtBaseline() const { return baselineObjects; }
    std::size_t ObjectsAtLastMinute() const { return lastObjects; }

private:
    static std::size_t Index(Invariant invariant) { return static_cast<std::size_t>(invariant); }
    void Check(Invariant invariant, bool ok, const std::string& what);
    void Listen(GameMainManager& mgr);
    void StopListening();
    void OnCurrencyChanged();
    void WatchDigCycle(GameMainManager& mgr);
    void EveryMinute(GameMainManager& mgr);
    void CheckGrids(GameMainManager& mgr);
    void CheckBullets(GameMainManager& mgr);
    void CheckDestroyed();
    void CheckSaveLoadsBack(GameMainManager& mgr);

    std::array<long, InvariantCount> passed{};
    std::array<long, InvariantCount> failed{};
    std::vector<std::string> failures;
    EventManager* listeningTo = nullptr;   // compared with the live bus only, never used
    engine::Subscription currencyChanged;  // on the bus `listeningTo`
    const State* digState = nullptr;
    int lastDigChange = 0;
    int digCycles = 0;
    int gameSeconds = 0;
    int nextMinute = -1;
    int minutesChecked = 0;
    int baselineSecond = 3600;
    long baselineKb = 0;
    render::Sprite::CacheSize baselinePictures;
    render::Sprite::CacheSize lastPictures;
    std::size_t baselineObjects = 0;
    std::size_t lastObjects = 0;
    std::vector<long> hourlyPeakKb;
};

}  // namespace app
