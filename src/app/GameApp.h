#pragma once

#include <SDL.h>

#include "app/Options.h"

namespace app {

// Runs the game: set-up, the boot scene, the frame loop until quit, shutdown. Returns the
// process exit code.
int RunGame(const Options& options);

// One event of the frame loop: quit, the window's placement and focus, the player's input. The
// game keeps running whatever the window's focus.
void HandleEvent(const SDL_Event& event);

}  // namespace app
