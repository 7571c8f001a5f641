#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "platform/engine/Subscription.h"

namespace engine {

// Application-wide flags: quitting, the exit code, headless mode; and the window's focus.
class Application {
public:
    // Asks the frame loop to quit after this frame; the quitting flow runs (the game saves).
    static void Quit(int exitCode = 0);
    // Logs `message` as an error and quits with exit code 1; for start-up failures.
    static void Fail(std::string_view message);
    // A file the run had to write that could not be written as it ends (the final save, the
    // report, the recording): the exit code becomes `code` unless an earlier failure gave one.
    // Does not ask to quit.
    static void FailedWrite(int code = 1);
    static bool IsQuitRequested() { return quitRequested; }
    static int ExitCode() { return exitCode; }
    static bool IsHeadless() { return headless; }
    static void SetHeadless(bool value) { headless = value; }
    // Clears the flags and the focus listeners (the start of a run).
    static void Reset();
    // The window gaining (true) or losing (false) the input focus. The game plays on either way
    // (an idle game runs in the background); listeners do what a lost focus asks for, such as
    // saving. Add returns an id for Remove.
    using FocusListener = std::function<void(bool focused)>;
    static int AddFocusListener(FocusListener listener);
    static void RemoveFocusListener(int id);
    // AddFocusListener with a subscription that removes the listener when it is destroyed.
    [[nodiscard]] static Subscription SubscribeFocus(FocusListener listener);
    // The frame loop's report of the window's focus events; tells every listener.
    static void FocusChanged(bool focused);

private:
    static inline bool quitRequested = false;
    static inline int exitCode = 0;
    static inline bool headless = false;
    struct Focus {
        int id;
        FocusListener listener;
    };
    static inline std::vector<Focus> focusListeners;
    static inline int nextFocusId = 1;
};

}  // namespace engine
