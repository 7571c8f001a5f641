// The smallest SDL program that does what the game's start-up does, as the yardstick of the
// game's start-up time and memory in a window:
//   minimal_sdl present          one window, one renderer, one present, then exit
//   minimal_sdl subsystems N     the game's SDL subsystems (video, events, timer, audio through
//                                the mixer), the window and renderer, N presented frames
//   minimal_sdl headless         what a headless run of the game has of SDL: no window (the
//                                dummy video driver), the software renderer on a 750 x 1334
//                                surface, the mixer on the audio device that plays nothing, one
//                                frame presented
//   minimal_sdl paced S          the same as subsystems for S seconds at 60 frames a second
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

// Frames of the event loop: the events taken, the output cleared and presented; `paced`: at 60
// frames a second. A quit request (SIGTERM too, as in the game) ends them.
void PresentFrames(SDL_Renderer* renderer, int frames, bool paced = false) {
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
            quit = quit || event.type == SDL_QUIT;
        if (quit) break;
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
    }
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
    PresentFrames(renderer, frames, paced);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    if (withAudio) Mix_CloseAudio();
    SDL_Quit();
    return 0;
}

int Headless() {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) return 1;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 128);
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 750, 1334, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = target ? SDL_CreateSoftwareRenderer(target) : nullptr;
    if (!renderer) return 1;
    PresentFrames(renderer, 1);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
    Mix_CloseAudio();
    SDL_Quit();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "present") == 0) return Present(1, false);
    if (argc >= 2 && std::strcmp(argv[1], "headless") == 0) return Headless();
    if (argc >= 3 && std::strcmp(argv[1], "subsystems") == 0) return Present(std::atoi(argv[2]), true);
    if (argc >= 3 && std::strcmp(argv[1], "paced") == 0) return Present(std::atoi(argv[2]) * 60, true, true);
    return 2;
}
