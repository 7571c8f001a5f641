// How long one frame of the main screen's UI takes to draw with the software renderer (what
// headless runs and screenshots use), once its texts and shapes are cached.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/gui/Stage.h"
#include "platform/gui/Texture.h"
#include "ui/GameBinder.h"
#include "ui/UI_Bindings.h"

namespace {

void BM_DrawMainScreen(benchmark::State& state) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 750, 1334, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    GameBinder::AddPackage();
    GameBinder::BindAll();
    auto window = std::make_unique<gui::Window>();
    window->SetContentPane(UI_GameMainPanel::CreateInstance());
    gui::Stage::Instance().ShowWindow(std::move(window));
    gui::Stage::Instance().Draw(renderer);  // fills the caches
    for (auto _ : state) {
        gui::Stage::Instance().Draw(renderer);
        SDL_RenderFlush(renderer);
    }
    gui::Stage::Instance().Clear();
    gui::Device::Release();
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}
BENCHMARK(BM_DrawMainScreen)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
