// The smallest SDL program that does what the game's start-up does, as the yardstick of the
// game's start-up time and memory in a window:
//   minimal_sdl present          one window, one renderer, one present, then exit
//   minimal_sdl subsystems N     the game's SDL subsystems (video, events, timer, audio through
//                                the mixer), the window and renderer, N presented frames
//   minimal_sdl paced S          the same for S seconds at 60 frames a second
#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdlib>
#include <cstring>

namespace {

// The game's first window: 450 x 800, made smaller to fit 90% of the display's height.
SDL_Point WindowSize() {
    constexpr int Width = 450, Height = 800;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.h <= 0) return {Width, Height};
    const float fit = SDL_min(1.0f, static_cast<float>(usable.h) * 0.9f / Height);
    return {static_cast<int>(Width * fit), static_cast<int>(Height * fit)};
}

int Present(int frames, bool withAudio, bool paced = false) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) return 1;
    if (withAudio && SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024);
    const SDL_Point size = WindowSize();
    SDL_Window* window = SDL_CreateWindow("minimal", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x,
                                          size.y, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) return 1;
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) return 1;
    const Uint64 frequency = SDL_GetPerformanceFrequency();
    const Uint64 begin = SDL_GetPerformanceCounter();
    for (int i = 0; i < frames; ++i) {
        if (paced) {
            const Uint64 due = begin + frequency * static_cast<Uint64>(i) / 60;
            const Uint64 now = SDL_GetPerformanceCounter();
            if (due > now) SDL_Delay(static_cast<Uint32>((due - now) * 1000 / frequency));
        }
        SDL_Event event;
        bool quit = false;
        while (SDL_PollEvent(&event))
            quit = quit || event.type == SDL_QUIT;  // SIGTERM too, as in the game
        if (quit) break;
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    if (withAudio) Mix_CloseAudio();
    SDL_Quit();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "present") == 0) return Present(1, false);
    if (argc >= 3 && std::strcmp(argv[1], "subsystems") == 0) return Present(std::atoi(argv[2]), true);
    if (argc >= 3 && std::strcmp(argv[1], "paced") == 0) return Present(std::atoi(argv[2]) * 60, true, true);
    return 2;
}
