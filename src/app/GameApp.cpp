#include "app/GameApp.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <thread>

#include "app/Autoplayer.h"
#include "app/EndSignals.h"
#include "app/SaveTestHooks.h"
#include "app/SessionReport.h"
#include "app/VideoDriver.h"
#include "app/WindowSettings.h"
#include "framework/GameTypes.h"
#include "framework/LanguageChoice.h"
#include "gameplay_framework/DataAssets.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/BackgroundMute.h"
#include "platform/engine/Application.h"
#include "platform/engine/Assets.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Template.h"
#include "platform/engine/Time.h"
#include "platform/gui/Script.h"
#include "platform/gui/ScriptRecorder.h"
#include "platform/gui/Stage.h"
#include "platform/gui/Texture.h"
#include "platform/render/Fullscreen.h"
#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"
#include "platform/storage/Files.h"
#include "platform/storage/InstanceLock.h"
#include "platform/storage/Settings.h"

namespace app {
namespace {

constexpr float HeadlessFrame = 1.0f / 60.0f;
// The seed of an autoplay run that names none, so that its figures can be reproduced.
constexpr std::uint64_t DefaultAutoplaySeed = 1;

// What a run does besides the game itself: the built-in player, the report, the recording.
struct Extras {
    std::optional<Autoplayer> autoplay;
    std::optional<SessionReport> report;
    std::optional<gui::ScriptRecorder> recorder;
    long frames = 0;  // frames run
};

// The seed this run plays with, when it must be known: given, the autoplayer's default, or
// (for a recording) one drawn now and written into the recording.
std::optional<std::uint64_t> ChooseSeed(const Options& options) {
    if (options.seed) return options.seed;
    if (options.autoplay) return DefaultAutoplaySeed;
    if (options.record) return std::random_device{}();
    return std::nullopt;
}

// The report and the recording are opened before anything starts: a run that cannot write them
// ends at once with exit code 2.
bool OpenExtras(const Options& options, std::optional<std::uint64_t> seed, Extras& extras) {
    if (options.report) {
        if (const engine::Status opened = extras.report.emplace().Open(*options.report); !opened) {
            std::fprintf(stderr, "cave-merge: %s\n", opened.Message().c_str());
            return false;
        }
    }
    if (options.record) {
        auto& recorder = extras.recorder.emplace();
        if (const engine::Status opened = recorder.Open(*options.record); !opened) {
            std::fprintf(stderr, "cave-merge: %s\n", opened.Message().c_str());
            return false;
        }
        recorder.Comment("seed " + std::to_string(*seed) +
                         (options.headless ? ", headless" : ", in a window"));
    }
    if (options.autoplay) extras.autoplay.emplace();
    return true;
}
// A stalled window (dragged, suspended) must not feed the game a huge step.
constexpr float LongestFrame = 0.1f;

bool InitSdl(bool headless) {
    if (headless) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    }
    // An idle game plays on in the background: a window that loses the focus stays as it is.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // The first click on a window in the background already plays.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // The stage takes the mouse and the fingers as they are; no events made of one another
    // beyond the mouse events of touches, which it leaves out.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Left open behind other windows, the game must not switch the desktop's compositor off.
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        engine::Log::Error(std::string("SDL could not start: ") + SDL_GetError());
        return false;
    }
    if (headless) return true;
    const std::string noDisplay = NoDisplayReason(SDL_GetCurrentVideoDriver(), std::getenv("SDL_VIDEODRIVER"),
                                                  std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"));
    if (!noDisplay.empty()) {
        engine::Log::Error(noDisplay);
        SDL_Quit();
        return false;
    }
    return true;
}

// The window's own events: its placement is kept in the settings as it changes, its focus is
// told to the application's listeners (the game keeps running either way).
void HandleWindowEvent(const SDL_WindowEvent& event) {
    render::Renderer::Instance().HandleWindowEvent(event);  // what the player can see of it
    switch (event.event) {
        case SDL_WINDOWEVENT_MOVED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESTORED:
            WindowSettings::StoreCurrent();
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            engine::Application::FocusChanged(false);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            engine::Application::FocusChanged(true);
            break;
        default:
            break;
    }
}

void PumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event))
        HandleEvent(event);
    EndSignals::Poll();
}

// The window (or the headless frame) and the audio output; false when nothing can be drawn.
// `soundAfterTouch`: the device opens, the game stays silent until the first touch. A window
// otherwise starts on the silent backend, as headless: its sound device is looked for once the
// first frame is up (OpenDeviceAfterFirstFrame).
bool OpenOutputs(bool headless, bool soundAfterTouch) {
    render::Renderer::Instance().SetWantedPlacement(WindowSettings::Load());
    WindowSettings::ApplyDrawing();
    if (!render::Renderer::Instance().Open(headless)) return false;
    WindowSettings::StoreCurrent();  // where it opened, as the displays allowed
    if (!headless) EndSignals::WatchDisplay();
    if (!headless) render::Fullscreen::ApplyChosen();
    // Headless, nobody looks at a frame that is not saved: draw only for screenshots, so a
    // headless run goes as fast as the game's own work allows.
    render::Renderer::Instance().SetDrawOnDemand(headless);
    if (!headless && soundAfterTouch) {
        audio::AudioSystem::Open(false, true);
    } else {
        audio::AudioSystem::Open(true);  // the silent backend alone, for now in a window
    }
    audio::BackgroundMute::Install();
    return true;
}

// Opening a sound device can take a tenth of a second, and failing to as long (ALSA without a
// sound card): a window's device opens on a thread of its own once the first frame is up, while
// the start goes on (the start's clips, read on the silent backend, are decoded once it plays).
void OpenDeviceAfterFirstFrame(const Options& options, long framesRun) {
    if (framesRun == 1 && !options.headless && !options.soundAfterTouch)
        audio::AudioSystem::OpenDeviceInBackground();
}

void CloseOutputs() {
    audio::BackgroundMute::Uninstall();
    render::Sprite::ClearCache();
    gui::Device::Release();  // the UI's textures go before their renderer
    render::Renderer::Instance().Close();
    audio::AudioSystem::Close();
}

// Leaves the process as it was before the start, so that a later run (a test's) reads every
// asset again.
void Shutdown() {
    WindowSettings::StoreCurrent();  // the next run opens the window where the player left it
    engine::Engine::Instance().Reset();
    engine::Settings::Flush();
    engine::Template::ClearCache();
    DataAssetRegistry::Shared().Clear();  // nothing holds a data asset once the engine is empty
    CloseOutputs();
    engine::Log::CloseFile();
    engine::InstanceLock::Release();  // last: everything of this run is written
    SDL_Quit();
}

// Sleeps what is left of the frame so that a window runs at the target frame rate, or at the
// lower rate it shows frames at while unfocused (a hidden window plays on at the target rate).
void Pace(std::chrono::steady_clock::time_point frameStart) {
    int fps = engine::Time::TargetFrameRate();
    if (const int cap = render::Renderer::Instance().FrameRateCap(); cap > 0)
        fps = fps > 0 ? std::min(fps, cap) : cap;
    if (fps <= 0) return;
    const auto frame = std::chrono::microseconds(1000000 / fps);
    const auto elapsed = std::chrono::steady_clock::now() - frameStart;
    if (elapsed < frame) std::this_thread::sleep_for(frame - elapsed);
}

// The script of --script, read before anything starts: a bad line ends the run with code 2.
bool LoadScript(const Options& options, std::optional<gui::ScriptRunner>& runner) {
    if (!options.script) return true;
    gui::Script script;
    if (const engine::Status loaded = gui::Script::Load(*options.script, script); !loaded) {
        std::fprintf(stderr, "cave-merge: %s\n", loaded.Message().c_str());
        return false;
    }
    runner.emplace(std::move(script));
    runner->SetScreenshot(
        [](const std::filesystem::path& file) { return render::Renderer::Instance().WriteScreenshot(file); });
    return true;
}

// The data folder becomes this run's own (InstanceLock). Another copy playing on it ends this
// start at once, with one line (and a message box in a window), before a file there is touched:
// not even the log is rotated. A folder that cannot hold its files ends it too. 0 to go on, else
// the exit code; `note` keeps what is to be logged once the log is open.
int TakeDataFolder(bool headless, std::string& note) {
    std::string why;
    switch (engine::InstanceLock::Acquire(engine::DataFolder::Path(), why)) {
        case engine::InstanceLock::Result::Taken:
            return 0;
        case engine::InstanceLock::Result::NotLockable:
            note = why;
            return 0;
        case engine::InstanceLock::Result::HeldElsewhere:
            std::fprintf(stderr, "cave-merge: %s; only one copy can use it at a time\n", why.c_str());
            if (!headless) {
                const std::string text = "Cave Merge is already running with the data folder " +
                                         engine::DataFolder::Path().string() + ".";
                SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Cave Merge", text.c_str(), nullptr);
            }
            return 1;
        case engine::InstanceLock::Result::Unusable:
            engine::Log::Error(why);
            return 1;
    }
    return 1;
}

// Everything before the first frame: SDL, the assets, the data folder with its log and
// settings, the outputs and the boot scene. 0, or the exit code when the game cannot start.
int StartUp(const Options& options, std::optional<std::uint64_t> seed) {
    // The terminal gets errors and the one line below; the whole log goes to game.log.
    const bool verbose = options.verbose || std::getenv("CAVE_MERGE_VERBOSE") != nullptr;
    engine::Log::SetStderrLevel(verbose ? engine::LogLevel::Info : engine::LogLevel::Error);
    engine::Application::Reset();
    engine::Application::SetHeadless(options.headless);
    InstallSaveTestHooks();
    if (!InitSdl(options.headless)) return 1;
    EndSignals::InstallHangup();
    if (options.assetsDir) {
        engine::Assets::SetRoot(*options.assetsDir);
    } else if (char* base = SDL_GetBasePath()) {
        engine::Assets::LocateFrom(std::filesystem::path(base) / "cave-merge");
        SDL_free(base);
    }
    std::string lockNote;
    if (!engine::DataFolder::Init(options.dataDir) || TakeDataFolder(options.headless, lockNote) != 0) {
        SDL_Quit();
        return 1;
    }
    engine::Log::OpenFile(engine::DataFolder::File("game.log"));
    if (!lockNote.empty()) engine::Log::Error(lockNote);
    if (const int removed = engine::InstanceLock::RemoveLeftoverTemporaries(engine::DataFolder::Path()))
        engine::Log::Info("removed " + std::to_string(removed) +
                          " temporary file(s) of saves cut off earlier");
    // Which content and which folder this run uses: an installed game and a build tree differ.
    const std::string started = std::string("cave-merge ") + CAVE_VERSION + ": assets " +
                                engine::Assets::Root().string() + ", data folder " +
                                engine::DataFolder::Path().string();
    engine::Log::Info(started);
    if (!verbose) std::fprintf(stderr, "%s (log: game.log there)\n", started.c_str());
    engine::Settings::Load(engine::DataFolder::File("settings.json"));
    if (seed) engine::Random::Seed(*seed);
    game::RegisterTypes();
    if (!OpenOutputs(options.headless, options.soundAfterTouch) || !engine::SceneManager::LoadScene("Boot")) {
        Shutdown();
        return 1;
    }
    // The boot scene's start failed (its UI package or its locator did not load): the start
    // ends here, as for a broken scene, before a frame runs or anything is saved.
    if (engine::Application::IsQuitRequested() && engine::Application::ExitCode() != 0) {
        const int code = engine::Application::ExitCode();
        Shutdown();
        return code;
    }
    // Before the first frame draws a text; a start that failed keeps the settings as they were.
    LanguageChoice::Choose(options.headless);
    return 0;
}

// One frame, unless something has quit or --frames is reached (then it quits as the
// application would). False when no frame ran.
bool RunFrame(const Options& options, std::optional<gui::ScriptRunner>& script, Extras& extras,
              const FrameObserver& afterFrame, float delta) {
    if (engine::Application::IsQuitRequested()) return false;
    long& frame = extras.frames;
    if (options.frames && frame >= *options.frames) {
        engine::Application::Quit(0);
        return false;
    }
    if (extras.recorder) extras.recorder->BeginFrame(frame);
    PumpEvents();
    if (script) script->BeforeFrame(delta);
    if (extras.autoplay) extras.autoplay->BeforeFrame(delta);
    engine::Engine::Instance().Tick(delta);
    if (extras.report) extras.report->Sample();
    if (afterFrame) afterFrame();
    ++frame;
    return true;
}

// The end of a run: the last frame's picture, the quitting flow, shutdown. The exit code.
int Finish(const Options& options, Extras& extras) {
    bool writeFailed = false;
    if (extras.report) writeFailed = !extras.report->Finish();
    if (extras.recorder && !extras.recorder->Finish(extras.frames)) writeFailed = true;
    if (options.screenshot && !render::Renderer::Instance().SaveScreenshot(*options.screenshot))
        writeFailed = true;
    // The quitting flow: components see the quit (the game saves) before anything is torn down.
    engine::Engine::Instance().DispatchApplicationQuit();
    int code = engine::Application::ExitCode();
    if (code == 0 && writeFailed) code = 1;  // an asked-for file is missing or incomplete; say so
    Shutdown();
    return code;
}

}  // namespace

// Window close, SIGINT and SIGTERM all arrive as SDL's quit event (SIGHUP through EndSignals).
void HandleEvent(const SDL_Event& event) {
    if (event.type == SDL_QUIT) engine::Application::Quit(0);
    if (event.type == SDL_KEYDOWN && render::Fullscreen::IsToggleKey(event.key)) {
        render::Fullscreen::Toggle();
        return;
    }
    if (event.type == SDL_WINDOWEVENT) HandleWindowEvent(event.window);
    gui::Stage::Instance().HandleSdlEvent(event);
}

struct GameRun::State {
    State(const Options& given, FrameObserver observer) : options(given), afterFrame(std::move(observer)) {}
    Options options;
    FrameObserver afterFrame;
    std::optional<gui::ScriptRunner> script;
    Extras extras;
};

GameRun::GameRun(const Options& options, FrameObserver afterFrame)
    : state(std::make_unique<State>(options, std::move(afterFrame))) {}

GameRun::~GameRun() = default;

int GameRun::Start() {
    State& s = *state;
    if (const engine::Status outputs = CheckOutputPaths(s.options); !outputs) {
        std::fprintf(stderr, "cave-merge: %s\n", outputs.Message().c_str());
        return 2;
    }
    if (!LoadScript(s.options, s.script)) return 2;
    const auto seed = ChooseSeed(s.options);
    if (!OpenExtras(s.options, seed, s.extras)) return 2;
    if (const int failure = StartUp(s.options, seed); failure != 0) return failure;
    if (s.extras.recorder) s.extras.recorder->Attach();
    return 0;
}

bool GameRun::Frame(float delta) {
    if (!RunFrame(state->options, state->script, state->extras, state->afterFrame, delta)) return false;
    OpenDeviceAfterFirstFrame(state->options, state->extras.frames);
    return true;
}

int GameRun::Finish() {
    return app::Finish(state->options, state->extras);
}

// The desktop's frame loop: as fast as the game allows headless (every frame 1/60 s of game
// time), else paced to the target frame rate with the real time between frames.
int RunGame(const Options& options, const FrameObserver& afterFrame) {
    GameRun run(options, afterFrame);
    if (const int failure = run.Start(); failure != 0) return failure;
    auto last = std::chrono::steady_clock::now();
    while (true) {
        const auto frameStart = std::chrono::steady_clock::now();
        float delta = HeadlessFrame;
        if (!options.headless) {
            delta = std::min(std::chrono::duration<float>(frameStart - last).count(), LongestFrame);
            last = frameStart;
        }
        if (!run.Frame(delta)) break;
        if (!options.headless) Pace(frameStart);
    }
    return run.Finish();
}

}  // namespace app
