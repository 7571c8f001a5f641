#include "app/EndSignals.h"

#include <SDL.h>
#include <dlfcn.h>

#include <csignal>
#include <cstdlib>
#include <cstring>

#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/storage/InstanceLock.h"
#include "platform/storage/Settings.h"

namespace app {
namespace {

volatile std::sig_atomic_t hangupReceived = 0;

void OnHangup(int) {
    hangupReceived = 1;
}

#if !defined(__EMSCRIPTEN__)
// Xlib's handler of a fatal I/O error: it must not return (Xlib exits when it does), and the
// display is gone, so nothing here may draw. The quitting flow saves the profile; the settings
// follow; then the process ends.
int OnDisplayLost(void*) {
    engine::Log::Error("the connection to the X display was lost; saving and quitting");
    engine::Engine::Instance().DispatchApplicationQuit();
    engine::Settings::Flush();
    engine::Log::CloseFile();
    engine::InstanceLock::Release();
    std::_Exit(1);
}
#endif

}  // namespace

void EndSignals::InstallHangup() {
    hangupReceived = 0;
    // Started under nohup (SIGHUP ignored), the game plays on when the terminal closes.
    struct sigaction current {};
    if (sigaction(SIGHUP, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) return;
    struct sigaction action {};
    action.sa_handler = OnHangup;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGHUP, &action, nullptr);
}

void EndSignals::Poll() {
    if (!hangupReceived) return;
    hangupReceived = 0;
    engine::Log::Info("SIGHUP: the terminal was closed; saving and quitting");
    engine::Application::Quit(0);
}

void EndSignals::WatchDisplay() {
#if !defined(__EMSCRIPTEN__)  // a page has no X display, and no shared libraries to look into
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0) return;
    // The Xlib that SDL loaded (no link to it of our own: SDL opens it at run time).
    void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!xlib) return;
    using IoErrorHandler = int (*)(void*);
    using SetIoErrorHandler = IoErrorHandler (*)(IoErrorHandler);
    if (auto set = reinterpret_cast<SetIoErrorHandler>(dlsym(xlib, "XSetIOErrorHandler"))) {
        set(OnDisplayLost);
        // A write to the server's socket after it went away would end the process with SIGPIPE
        // before Xlib could report the loss; ignored, the write fails and the handler runs.
        std::signal(SIGPIPE, SIG_IGN);
    }
    dlclose(xlib);  // SDL keeps its own reference
#endif
}

}  // namespace app
