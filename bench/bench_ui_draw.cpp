// How long one frame of the busy game (bench/fixture) takes to draw with the software
// renderer (what headless runs and screenshots use): the world's sprites and the UI, once
// the texts and shapes are cached. The picture is the same every iteration.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include "BusyGame.h"
#include "platform/render/Renderer.h"

namespace {

// One frame drawn and flushed (its own function, so that a profiler can pick it out).
[[gnu::noinline]] void DrawOnce(render::Renderer& out) {
    out.RenderFrame();
    SDL_RenderFlush(out.Sdl());
}

void BM_DrawBusyFrame(benchmark::State& state) {
    bench::BusyGame game;
    std::string error;
    if (!game.Start(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    auto& out = render::Renderer::Instance();
    out.SetDrawOnDemand(false);
    out.RenderFrame();  // fills the caches
    for (auto _ : state)
        DrawOnce(out);
    game.Stop();
}
BENCHMARK(BM_DrawBusyFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
