// One frame of the busy game (bench/fixture), headless and without drawing (as headless runs
// go): the engine's Tick with the physics steps and their contacts (bullets hitting, diggers
// breaking blocks), the game tick (spawns, weapons firing, the dig machine scrolling and
// growing the column) and the UI update. The game plays on as it would; when its dig ends it
// plays (untimed) until the next busy moment.
//
// Counters: median_us (the median frame), budget_pct (the median as a share of the 16.67 ms
// frame of 60 frames per second), and what the measured frames held on average.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "BusyGame.h"
#include "gameplay/BulletEntity.h"
#include "gameplay/DigBlockEntity.h"
#include "gameplay/MobEntity.h"
#include "gameplay/ToolDigEntity.h"
#include "platform/engine/Engine.h"

namespace {

template <class T>
int Count() {
    return static_cast<int>(engine::Engine::Instance().FindObjectsOfType<T>().size());
}

void BM_BusyFrame(benchmark::State& state) {
    bench::BusyGame game;
    std::string error;
    if (!game.Start(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::vector<double> micros;
    double diggers = 0, bullets = 0, blocks = 0, mobs = 0;
    for (auto _ : state) {
        if (game.Diggers() == 0) {
            state.PauseTiming();
            game.PlayUntilBusy(60 * 60);
            state.ResumeTiming();
        }
        const auto start = std::chrono::steady_clock::now();
        game.Tick();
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
    state.counters["budget_pct"] = median / (bench::BusyGame::Frame * 1e6) * 100;
    state.counters["diggers"] = diggers / n;
    state.counters["bullets"] = bullets / n;
    state.counters["blocks"] = blocks / n;
    state.counters["mobs"] = mobs / n;
    game.Stop();
}
BENCHMARK(BM_BusyFrame)->Unit(benchmark::kMicrosecond)->Iterations(3000);

}  // namespace

BENCHMARK_MAIN();
