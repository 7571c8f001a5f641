#include "web/PageHooks.h"

#include <SDL.h>
#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/GameApp.h"
#include "framework/GameLocator.h"
#include "gameplay/GameMainManager.h"
#include "gameplay/ToolEntity.h"
#include "gameplay/WeaponEntity.h"
#include "platform/audio/AudioSystem.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/gui/Script.h"
#include "platform/gui/Widget.h"
#include "platform/render/Renderer.h"
#include "platform/storage/Files.h"

namespace web {
namespace {

// The game's step: every frame of the game is 1/60 s, as in the desktop's headless runs, so a
// seed plays the same in a browser.
constexpr double StepSeconds = 1.0 / 60.0;
// A late animation frame runs the steps it owes, at most this many (0.1 s of game time, the
// desktop's longest frame): after a tab slept, the time it was away is dropped, not raced.
constexpr int MaxStepsPerFrame = 6;
// A frame that comes a little early (a display slightly faster than 60 Hz) still runs its step.
constexpr double EarlyStep = 0.2;
// Work times of this many recent animation frames are kept for the median.
constexpr std::size_t FrameTimesKept = 600;

struct Page {
    std::unique_ptr<app::GameRun> run;
    double lastFrame = -1;  // ms, emscripten_get_now
    double owed = 0;        // seconds of game time not yet stepped
    long steps = 0;
    std::vector<double> workMs;  // ring of recent animation frames' work
    std::size_t nextWork = 0;
    // The same for the frames that ran one step: a game frame simulated and drawn, as a desktop
    // frame is (the benchmark holds the two side by side).
    std::vector<double> stepWorkMs;
    std::size_t nextStepWork = 0;
    bool finished = false;
};

Page& ThePage() {
    static Page page;
    return page;
}

// Copies the data folder into IndexedDB (the page's script runs one copy at a time and one
// more when asked during a copy).
void SyncStorage() {
    EM_ASM({
        if (Module.caveSyncStorage) Module.caveSyncStorage();
    });
}

template <class Cells>
nlohmann::json Levels(const Cells& cells) {
    nlohmann::json levels = nlohmann::json::array();
    for (const auto& cell : cells) {
        const auto* unit = cell.Get();
        levels.push_back(unit && unit->info ? unit->info->level : -1);
    }
    return levels;
}

// What the page's tests compare across a reload: the grids and the currencies.
nlohmann::json GameState() {
    const GameMainManager* mgr = GameLocator::LiveMainManager();
    if (!mgr || !mgr->so || !mgr->weaponBuyInfo || !mgr->toolBuyInfo) return nullptr;
    return {{"money", mgr->Money()},
            {"stone", mgr->Stone()},
            {"weapons", Levels(mgr->weapons)},
            {"tools", Levels(mgr->tools)}};
}

double MedianMs(std::vector<double> times) {
    if (times.empty()) return 0;
    std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
    return times[times.size() / 2];
}

void KeepTime(std::vector<double>& ring, std::size_t& next, double ms) {
    if (ring.size() < FrameTimesKept) {
        ring.push_back(ms);
    } else {
        ring[next] = ms;
        next = (next + 1) % FrameTimesKept;
    }
}

void Finish() {
    Page& page = ThePage();
    if (page.finished) return;
    page.finished = true;
    render::Renderer::Instance().SetDrawingSuspended(false);
    page.run->Finish();
    emscripten_cancel_main_loop();
    SyncStorage();
}

void OnAnimationFrame() {
    Page& page = ThePage();
    const double start = emscripten_get_now();
    if (page.lastFrame >= 0) page.owed += (start - page.lastFrame) / 1000.0;
    page.lastFrame = start;
    int steps = static_cast<int>(std::floor(page.owed / StepSeconds + EarlyStep));
    if (steps > MaxStepsPerFrame) {
        steps = MaxStepsPerFrame;
        page.owed = steps * StepSeconds;
    }
    page.owed -= steps * StepSeconds;
    for (int i = 0; i < steps; ++i) {
        // Only the last step of the frame is ever seen: the others are not drawn.
        render::Renderer::Instance().SetDrawingSuspended(i + 1 < steps);
        if (!page.run->Frame(static_cast<float>(StepSeconds))) {
            Finish();
            return;
        }
        ++page.steps;
    }
    render::Renderer::Instance().SetDrawingSuspended(false);
    if (steps == 0) return;
    const double work = emscripten_get_now() - start;
    KeepTime(page.workMs, page.nextWork, work);
    if (steps == 1) KeepTime(page.stepWorkMs, page.nextStepWork, work);
}

std::string& Answer() {
    static std::string answer;
    return answer;
}

// The game's log lines go to the browser's console at their level: an error is a console error
// (the page's tests fail on one), the rest plain lines.
void LogToConsole() {
    engine::Log::SetStderrEnabled(false);
    engine::Log::AddListener([](engine::LogLevel level, std::string_view line) {
        const int flags = EM_LOG_CONSOLE | (level == engine::LogLevel::Info ? 0 : EM_LOG_ERROR);
        emscripten_log(flags, "%.*s", static_cast<int>(line.size()), line.data());
    });
}

}  // namespace

int RunInPage(const app::Options& options) {
    LogToConsole();
    Page& page = ThePage();
    page.run = std::make_unique<app::GameRun>(options);
    if (const int failure = page.run->Start(); failure != 0) return failure;
    // Every file the game replaces (its save, its settings, their backups) goes on to the
    // browser's storage at once.
    engine::Files::SetCommitListener([](const std::filesystem::path& file) {
        if (file.filename() == "profile.txt") {
            const std::string state = GameState().dump();
            emscripten_log(EM_LOG_CONSOLE, "cave-merge: saved %s", state.c_str());
        }
        SyncStorage();
    });
    EM_ASM({
        if (Module.caveGameStarted) Module.caveGameStarted();
    });
    // One game frame per animation frame of the browser; main returns and the page goes on.
    emscripten_set_main_loop(OnAnimationFrame, 0, false);
    return 0;
}

}  // namespace web

// Called by the page's script (web/page/pre.js).
extern "C" {

// The tab was hidden or the page is going away: the game saves as on the window's focus loss.
EMSCRIPTEN_KEEPALIVE void cave_page_hidden() {
    if (web::ThePage().finished || !web::ThePage().run) return;
    engine::Application::FocusChanged(false);
    web::SyncStorage();
}

EMSCRIPTEN_KEEPALIVE void cave_page_shown() {
    if (web::ThePage().finished || !web::ThePage().run) return;
    // The time away is not played: hidden tabs get no animation frames.
    web::ThePage().lastFrame = -1;
    web::ThePage().owed = 0;
    engine::Application::FocusChanged(true);
}

// The player's first touch, click or key: the browser allows sound from now on. True once
// sound plays (or the game has no sound to bring in).
EMSCRIPTEN_KEEPALIVE int cave_first_touch() {
    if (!audio::AudioSystem::IsSilent()) return 1;
    return audio::AudioSystem::SwitchToDevice() ? 1 : 0;
}

// The game's state for the page's tests, as JSON: the grids and currencies once the main
// screen plays (null before), steps run, the median work of an animation frame and of one that
// ran a single step.
EMSCRIPTEN_KEEPALIVE const char* cave_page_state() {
    const web::Page& page = web::ThePage();
    nlohmann::json state = {{"game", web::GameState()},
                            {"steps", page.steps},
                            {"finished", page.finished},
                            {"sound", !audio::AudioSystem::IsSilent()},
                            {"frameMs", web::MedianMs(page.workMs)},
                            {"frames", page.workMs.size()},
                            {"stepMs", web::MedianMs(page.stepWorkMs)},
                            {"stepFrames", page.stepWorkMs.size()}};
    web::Answer() = state.dump();
    return web::Answer().c_str();
}

// Where the widget at `path` ("GameMainPanel/btnBuy0") takes a touch, in the canvas's CSS
// pixels as "x y"; empty when it is not shown.
EMSCRIPTEN_KEEPALIVE const char* cave_widget_point(const char* path) {
    web::Answer().clear();
    const gui::Widget* widget = gui::ScriptRunner::Resolve(path ? path : "");
    if (widget && widget->IsShownOnStage()) {
        const gui::Vec2 touch = gui::ScriptRunner::TouchPointOf(*widget);
        const SDL_Point at = render::Renderer::Instance().OutputToWindow({touch.x, touch.y});
        web::Answer() = std::to_string(at.x) + " " + std::to_string(at.y);
    }
    return web::Answer().c_str();
}

}  // extern "C"
