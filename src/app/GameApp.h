#pragma once

#include "app/Options.h"

namespace app {

// Runs the game: set-up, the boot scene, the frame loop until quit, shutdown. Returns the
// process exit code.
int RunGame(const Options& options);

}  // namespace app
