#pragma once

#include <SDL.h>

#include <functional>
#include <memory>

#include "app/Options.h"

namespace app {

// Something outside the game that watches a run (the soak's checks): called after every frame,
// while the game is alive. The game's frame loop knows nothing of what it does.
using FrameObserver = std::function<void()>;

// Runs the game: set-up, the boot scene, the frame loop until quit, shutdown. Returns the
// process exit code.
int RunGame(const Options& options, const FrameObserver& afterFrame = {});

// One run of the game driven a frame at a time by its caller: RunGame's loop, or the browser's
// animation frames, which cannot be waited for in a loop of one's own.
class GameRun {
public:
    GameRun(const Options& options, FrameObserver afterFrame = {});
    ~GameRun();
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    // Everything before the first frame: 0, or the exit code when the game cannot start (it is
    // then already shut down).
    int Start();
    // One frame of `delta` seconds: input, the game's step, drawing. False, without a frame,
    // once the game has quit or has run the frames it was asked for; Finish comes next.
    bool Frame(float delta);
    // The end: the last frame's picture, the quitting flow (the game saves), shutdown. The exit
    // code.
    int Finish();

private:
    struct State;
    std::unique_ptr<State> state;
};

// One event of the frame loop: quit, the window's placement and focus, the player's input. The
// game keeps running whatever the window's focus.
void HandleEvent(const SDL_Event& event);

}  // namespace app
