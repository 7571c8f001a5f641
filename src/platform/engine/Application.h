#pragma once

#include <functional>
#include <string_view>

namespace engine {

// Application-wide flags: quitting, the exit code, headless mode.
class Application {
public:
    // Asks the frame loop to quit after this frame; the quitting flow runs (the game saves).
    static void Quit(int exitCode = 0);
    // Logs `message` as an error and quits with exit code 1; for start-up failures.
    static void Fail(std::string_view message);
    static bool IsQuitRequested() { return quitRequested; }
    static int ExitCode() { return exitCode; }
    static bool IsHeadless() { return headless; }
    static void SetHeadless(bool value) { headless = value; }
    static void Reset();
    // The window lost the input focus: the player switched to something else. One handler (the
    // game saves then); an empty one removes it.
    static void SetFocusLostHandler(std::function<void()> handler) { focusLost = std::move(handler); }
    static void FocusLost() {
        if (focusLost) focusLost();
    }

private:
    static inline std::function<void()> focusLost;
    static inline bool quitRequested = false;
    static inline int exitCode = 0;
    static inline bool headless = false;
};

}  // namespace engine
