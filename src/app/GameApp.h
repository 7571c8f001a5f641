#pragma once

#include <SDL.h>

#include <functional>

#include "app/Options.h"

namespace app {

// Something outside the game that watches a run (the soak's checks): called after every frame,
// while the game is alive. The game's frame loop knows nothing of what it does.
using FrameObserver = std::function<void()>;

// Runs the game: set-up, the boot scene, the frame loop until quit, shutdown. Returns the
// process exit code.
int RunGame(const Options& options, const FrameObserver& afterFrame = {});

// One event of the frame loop: quit, the window's placement and focus, the player's input. The
// game keeps running whatever the window's focus.
void HandleEvent(const SDL_Event& event);

}  // namespace app
