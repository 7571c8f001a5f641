// One frame of a busy game, headless and without drawing (as headless runs go): 18 weapons
// shooting at five mobs, 18 diggers of a dig bouncing in a grown column, the main screen's UI
// updating. The frame is the engine's Tick: the physics steps with their contacts (bullets
// hitting, diggers breaking blocks), the game tick (spawns, weapons firing, the dig machine
// scrolling and growing the column) and the UI update.
//
// Counters: median_us (the median frame), budget_pct (the median as a share of the 16.67 ms
// frame of 60 frames per second; the target is 2 at most), diggers, bullets and blocks (what
// the measured frames held, on average, and mobs). The game is started for real, from the boot scene;
// only the busy situation is set up by calling the central manager.

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

#include "app/GameComponents.h"
#include "framework/GameLocator.h"
#include "framework/GameProcedure.h"
#include "gameplay/BulletEntity.h"
#include "gameplay/DigBlockEntity.h"
#include "gameplay/GameMainManager.h"
#include "gameplay/MobEntity.h"
#include "gameplay/ToolDigEntity.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/render/Renderer.h"
#include "platform/storage/Files.h"

namespace {

constexpr float Frame = 1.0f / 60.0f;

GameMainManager* StartTheGame() {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER);
    engine::Log::SetStderrEnabled(false);
    const auto data = std::filesystem::temp_directory_path() / "cave-merge-bench";
    std::filesystem::remove_all(data);
    engine::DataFolder::Init(data);
    app::RegisterAllComponents();
    render::Renderer::Instance().Open(true);
    render::Renderer::Instance().SetDrawOnDemand(true);
    engine::SceneManager::LoadScene("Boot");
    for (int i = 0; i < 300; ++i) {
        engine::Engine::Instance().Tick(Frame);
        GameLocator* locator = GameLocator::Instance();
        GameMainManager* mgr = locator ? locator->GameMainManager.Get() : nullptr;
        if (mgr && mgr->stoneMachine) return mgr;
    }
    return nullptr;
}

// Both grids full; mobs strong enough to stay up under level-0 weapons; the top diggers, which
// last long, in a dig: the column grows under them as they sink.
void MakeItBusy(GameMainManager& mgr) {
    const auto& weapons = mgr.so->weaponBuyDataSO->weaponInfoes;
    const auto& tools = mgr.so->toolBuyDataSO->toolInfoes;
    for (int i = 0; i < GameMainManager::GridSize; ++i) {
        mgr.WeaponAdd(&weapons.front());
        mgr.ToolAdd(&tools.back());
    }
    mgr.curCaveLevel = 12;
}

void Redig(GameMainManager& mgr) {
    mgr.stoneMachine->ChangeState("StartDig", {}, true);
}

template <class T>
int Count() {
    return static_cast<int>(engine::Engine::Instance().FindObjectsOfType<T>().size());
}

void BM_BusyFrame(benchmark::State& state) {
    GameMainManager* mgr = StartTheGame();
    if (!mgr) {
        state.SkipWithError("the game did not start");
        return;
    }
    MakeItBusy(*mgr);
    // Into a dig, and far enough that the column has grown and every weapon is shooting.
    Redig(*mgr);
    for (int i = 0; i < 240; ++i)
        engine::Engine::Instance().Tick(Frame);
    std::vector<double> micros;
    double diggers = 0, bullets = 0, blocks = 0, mobs = 0;
    for (auto _ : state) {
        if (mgr->stoneMachine->CurState() != mgr->startDig.get() || mgr->startDig->DiggerCount() == 0) {
            state.PauseTiming();
            Redig(*mgr);
            state.ResumeTiming();
        }
        const auto start = std::chrono::steady_clock::now();
        engine::Engine::Instance().Tick(Frame);
        micros.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        state.PauseTiming();
        diggers += Count<ToolDigEntity>();
        bullets += Count<BulletEntity>();
        blocks += Count<DigBlockEntity>();
        mobs += Count<MobEntity>();
        state.ResumeTiming();
    }
    std::sort(micros.begin(), micros.end());
    const double median = micros.empty() ? 0 : micros[micros.size() / 2];
    const double n = static_cast<double>(std::max<std::size_t>(1, micros.size()));
    state.counters["median_us"] = median;
    state.counters["budget_pct"] = median / (Frame * 1e6) * 100;
    state.counters["diggers"] = diggers / n;
    state.counters["bullets"] = bullets / n;
    state.counters["blocks"] = blocks / n;
    state.counters["mobs"] = mobs / n;
    engine::Engine::Instance().Reset();
    render::Renderer::Instance().Close();
}
BENCHMARK(BM_BusyFrame)->Unit(benchmark::kMicrosecond)->Iterations(3000);

}  // namespace

BENCHMARK_MAIN();
