#pragma once

namespace app {

// Ends of a run that come from outside besides SIGINT and SIGTERM (which SDL turns into its quit
// event): the terminal closing (SIGHUP) and the X server's connection being lost. Both save the
// game first, as a quit does.
class EndSignals {
public:
    // SIGHUP asks the frame loop to quit as SIGTERM does (exit code 0, the game saves).
    static void InstallHangup();
    // Called by the frame loop once per frame: turns a SIGHUP received into the quit.
    static void Poll();
    // With a window on an X display: a lost connection runs the quitting flow (the game saves)
    // and ends the process with exit code 1, instead of Xlib's exit without saving. Nothing when
    // the video driver is not X11.
    static void WatchDisplay();
};

}  // namespace app
