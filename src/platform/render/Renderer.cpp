#include "platform/render/Renderer.h"

#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/engine/Assets.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/PngFile.h"
#include "platform/render/SoftwareCopies.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/StaticLayer.h"

namespace render {
namespace {

constexpr int WindowWidth = 450;
constexpr int WindowHeight = 800;

// The window's first size: 450 x 800, smaller when the display cannot show that much.
SDL_Point FirstWindowSize() {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.h <= 0) return {WindowWidth, WindowHeight};
    const float fit = std::min(1.0f, static_cast<float>(usable.h) * 0.9f / WindowHeight);
    return {static_cast<int>(WindowWidth * fit), static_cast<int>(WindowHeight * fit)};
}

// The window's icon: the game's digger, the art the desktop's icons are drawn after.
constexpr const char* WindowIconAsset = "sprites/Tools/digger_05.png";

// Whether the rectangle, as DrawWorld rounds it, covers the whole output.
bool Covers(const SDL_FRect& area, int width, int height) {
    const long x = std::lround(area.x), y = std::lround(area.y);
    return x <= 0 && y <= 0 && x + std::lround(area.w) >= width && y + std::lround(area.h) >= height;
}

SDL_Surface* NewFrameSurface(int width, int height) {
    return SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
}

// The headless frame, its pixels zeroed by the system: SDL's own surface writes zeros over all
// 4 MB of it, some 2 ms of a headless start, for a frame drawn only for a screenshot. The
// pixels are the surface's user's to free (FreeFrame).
SDL_Surface* NewHeadlessFrame(int width, int height) {
    constexpr int BytesPerPixel = 4;
    const int pitch = width * BytesPerPixel;
    void* pixels = std::calloc(static_cast<std::size_t>(pitch) * static_cast<std::size_t>(height), 1);
    if (!pixels) {
        SDL_OutOfMemory();
        return nullptr;
    }
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormatFrom(pixels, width, height, BytesPerPixel * 8, pitch,
                                                            SDL_PIXELFORMAT_ARGB8888);
    if (!frame) std::free(pixels);
    return frame;
}

// A frame surface, with its pixels when they are not SDL's (NewHeadlessFrame).
void FreeFrame(SDL_Surface* frame) {
    if (!frame) return;
    void* own = (frame->flags & SDL_PREALLOC) != 0 ? frame->pixels : nullptr;
    SDL_FreeSurface(frame);
    std::free(own);
}

// The rasteriser behind an OpenGL renderer (GL_RENDERER of the context it made current); empty
// for a renderer of another kind.
std::string OpenGlRasteriser(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name) return {};
    if (std::string_view(info.name).rfind("opengl", 0) != 0) return {};
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int GlRenderer = 0x1F01;
    const unsigned char* name = getString ? getString(GlRenderer) : nullptr;
    return name ? reinterpret_cast<const char*>(name) : "";
}

// Whether the machine shows any graphics device that OpenGL could drive (a DRM node, NVIDIA's
// own driver). Without one, OpenGL can only be a software rasteriser, and asking it costs the
// start a tenth of a second and the process the rasteriser's code: it is not asked then.
bool HasGraphicsDevice() {
#ifdef __linux__
    std::error_code ec;
    if (std::filesystem::exists("/dev/nvidia0", ec)) return true;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("renderD", 0) == 0 || name.rfind("card", 0) == 0) return true;
    }
    return false;
#else
    return true;
#endif
}

// The environment variable that overrides the choice of renderer (and the setting).
constexpr const char* ChoiceVariable = "CAVE_RENDERER";

// The player's display cannot be seen through these: nothing to draw.
bool HidesWindow(Uint8 event) {
    return event == SDL_WINDOWEVENT_HIDDEN || event == SDL_WINDOWEVENT_MINIMIZED;
}

bool ShowsWindow(Uint8 event) {
    return event == SDL_WINDOWEVENT_SHOWN || event == SDL_WINDOWEVENT_RESTORED ||
           event == SDL_WINDOWEVENT_MAXIMIZED || event == SDL_WINDOWEVENT_EXPOSED;
}

}  // namespace

// The renderer's part of the engine's frame.
class Renderer::FrameStep : public engine::Subsystem {
public:
    void Render() override { Renderer::Instance().RenderFrame(); }
};

Renderer& Renderer::Instance() {
    // Never destroyed: cached sprites may release their textures during the program's exit.
    static Renderer* instance = new Renderer();
    return *instance;
}

Renderer::Renderer() : frameStep(std::make_unique<FrameStep>()), backdrop(std::make_unique<StaticLayer>()) {
    // The UI's draws of a frame, usually fewer: collecting them allocates nothing.
    collected.reserve(1024);
}

Renderer::~Renderer() = default;

bool Renderer::Open(bool headless) {
    Close();
    if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0)
        engine::Log::Error(std::string("PNG support could not start: ") + IMG_GetError());
    // Sprites are mostly drawn smaller or larger than their images: filter them smoothly.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    if (!(headless ? OpenHeadless() : OpenWindow())) {
        Close();
        return false;
    }
    ++generation;
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    windowHidden = window && (SDL_GetWindowFlags(window) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) != 0;
    windowFocused = true;
    sinceLastPresent = 0;
    presentedFrames = 0;
    engine::Log::Info(std::string("renderer ") + (info.name ? info.name : "?") + ", " +
                      std::to_string(OutputWidth()) + " x " + std::to_string(OutputHeight()) +
                      (headless ? " (headless)" : " (" + choiceReason + ")"));
    engine::Engine::Instance().AddSubsystem(*frameStep);
    return true;
}

bool Renderer::OpenHeadless() {
    surface = NewHeadlessFrame(DesignWidth, DesignHeight);
    if (surface) renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) engine::Log::Error(std::string("the headless frame could not be made: ") + SDL_GetError());
    return renderer != nullptr;
}

bool Renderer::OpenWindow() {
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        engine::Log::Error(std::string("no video: ") + SDL_GetError());
        return false;
    }
    const WindowPlacement place =
        ChooseWindowPlacement(wantedPlacement, UsableDisplayBounds(), FirstWindowSize());
    // High-density displays get a drawable of their real pixel size; the design is letterboxed
    // into whatever size and shape the window has.
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (place.maximized) flags |= SDL_WINDOW_MAXIMIZED;
    window = SDL_CreateWindow("Cave Merge", place.x, place.y, place.width, place.height, flags);
    if (!window) {
        engine::Log::Error(std::string("the window could not be opened: ") + SDL_GetError());
        return false;
    }
    normalPlacement = place;
    normalPlacement.maximized = false;
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(window, &x, &y);
    SDL_GetWindowSize(window, &w, &h);
    engine::Log::Info("window " + std::to_string(w) + " x " + std::to_string(h) + " at " + std::to_string(x) +
                      ", " + std::to_string(y) + (place.maximized ? ", maximised" : ""));
    SDL_SetWindowMinimumSize(window, MinimumWindowSide, MinimumWindowSide);
    SetWindowIcon();
    CreateWindowRenderer();
    if (!renderer) engine::Log::Error(std::string("the window has no renderer: ") + SDL_GetError());
    return renderer != nullptr;
}

void Renderer::SetChoice(Choice wanted, std::string source) {
    choice = wanted;
    choiceSource = std::move(source);
}

std::optional<Renderer::Choice> Renderer::ParseChoice(std::string_view text) {
    if (text == "auto") return Choice::Automatic;
    if (text == "software") return Choice::Software;
    if (text == "accelerated") return Choice::Accelerated;
    return std::nullopt;
}

bool Renderer::IsSoftwareRasteriser(std::string_view glRenderer) {
    std::string name(glRenderer);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const char* rasteriser : {"llvmpipe", "softpipe", "swrast", "software rasterizer"}) {
        if (name.find(rasteriser) != std::string::npos) return true;
    }
    return false;
}

// The accelerated renderer, unless it would be OpenGL filling pixels on the processor (or the
// choice says otherwise); SDL's software renderer into the window then. Sets choiceReason.
void Renderer::CreateWindowRenderer() {
    Choice wanted = choice;
    std::string source = choiceSource;
    if (const char* forced = std::getenv(ChoiceVariable); forced && *forced) {
        if (const auto parsed = ParseChoice(forced)) {
            wanted = *parsed;
            source = ChoiceVariable;
        } else {
            engine::Log::Error(std::string(ChoiceVariable) + "=" + forced +
                               " is not a renderer (auto, software or accelerated); left out");
        }
    }
    if (wanted == Choice::Software) {
        choiceReason = "software, as " + source + " asks";
    } else if (wanted == Choice::Automatic && !HasGraphicsDevice()) {
        choiceReason = "software, no graphics device (/dev/dri): OpenGL would be a software rasteriser";
    } else {
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
        const std::string rasteriser = renderer ? OpenGlRasteriser(renderer) : "";
        if (!renderer) {
            choiceReason = std::string("software, no accelerated renderer: ") + SDL_GetError();
        } else if (wanted == Choice::Accelerated) {
            choiceReason = "accelerated, as " + source + " asks";
        } else if (IsSoftwareRasteriser(rasteriser)) {
            choiceReason = "software, the only OpenGL is a software rasteriser (" + rasteriser + ")";
            SDL_DestroyRenderer(renderer);
            renderer = nullptr;
        } else {
            choiceReason = "accelerated" + (rasteriser.empty() ? std::string() : " (" + rasteriser + ")");
        }
    }
    if (renderer) return;
    // SDL would otherwise show the software renderer's pixels through a texture of an OpenGL
    // renderer of its own: the same slow rasteriser again. The window's own image instead.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

void Renderer::SetWindowIcon() {
    const std::filesystem::path file = engine::Assets::Path(WindowIconAsset);
    SDL_Surface* icon = IMG_Load(file.string().c_str());
    if (!icon) {
        // A missing icon costs the desktop a picture, nothing more.
        engine::Log::Error(file.string() + ": no window icon (" + IMG_GetError() + ")");
        return;
    }
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

std::optional<WindowPlacement> Renderer::CurrentPlacement() {
    if (!window) return std::nullopt;
    const Uint32 flags = SDL_GetWindowFlags(window);
    const bool normal = (flags & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED | SDL_WINDOW_FULLSCREEN)) == 0;
    if (normal) {
        SDL_GetWindowPosition(window, &normalPlacement.x, &normalPlacement.y);
        SDL_GetWindowSize(window, &normalPlacement.width, &normalPlacement.height);
    }
    WindowPlacement placement = normalPlacement;
    placement.maximized = (flags & SDL_WINDOW_MAXIMIZED) != 0;
    return placement;
}

void Renderer::Close() {
    engine::Engine::Instance().RemoveSubsystem(*frameStep);
    // Destroying the SDL renderer destroys every texture made for it.
    SoftwareCopies::Clear();
    backdrop->Release();
    if (renderer) SDL_DestroyRenderer(renderer);
    FreeFrame(surface);
    if (window) SDL_DestroyWindow(window);
    renderer = nullptr;
    surface = nullptr;
    window = nullptr;
    drawOnDemand = false;
    drawingSuspended = false;
}

int Renderer::OutputWidth() const {
    int w = DesignWidth, h = DesignHeight;
    if (renderer) SDL_GetRendererOutputSize(renderer, &w, &h);
    return w;
}

int Renderer::OutputHeight() const {
    int w = DesignWidth, h = DesignHeight;
    if (renderer) SDL_GetRendererOutputSize(renderer, &w, &h);
    return h;
}

float Renderer::DesignScale() const {
    return std::min(static_cast<float>(OutputWidth()) / DesignWidth,
                    static_cast<float>(OutputHeight()) / DesignHeight);
}

SDL_Rect Renderer::DesignViewport() const {
    const int w = OutputWidth(), h = OutputHeight();
    const float scale = DesignScale();
    const int vw = std::min(w, static_cast<int>(std::lround(DesignWidth * scale)));
    const int vh = std::min(h, static_cast<int>(std::lround(DesignHeight * scale)));
    return {(w - vw) / 2, (h - vh) / 2, vw, vh};
}

SDL_FPoint Renderer::WindowToOutput(float x, float y) const {
    SDL_Point size{0, 0};
    if (window) SDL_GetWindowSize(window, &size.x, &size.y);
    return WindowToOutput({x, y}, size, {OutputWidth(), OutputHeight()});
}

SDL_FPoint Renderer::WindowToOutput(SDL_FPoint p, SDL_Point window, SDL_Point output) {
    if (window.x <= 0 || window.y <= 0) return p;
    return {p.x * static_cast<float>(output.x) / static_cast<float>(window.x),
            p.y * static_cast<float>(output.y) / static_cast<float>(window.y)};
}

SDL_Point Renderer::OutputToWindow(SDL_FPoint p) const {
    SDL_Point size{0, 0};
    if (window) SDL_GetWindowSize(window, &size.x, &size.y);
    return OutputToWindow(p, size, {OutputWidth(), OutputHeight()});
}

SDL_Point Renderer::OutputToWindow(SDL_FPoint p, SDL_Point window, SDL_Point output) {
    if (window.x > 0 && window.y > 0 && output.x > 0 && output.y > 0) {
        p.x *= static_cast<float>(window.x) / static_cast<float>(output.x);
        p.y *= static_cast<float>(window.y) / static_cast<float>(output.y);
    }
    return {static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y))};
}

int Renderer::AddOverlay(std::function<void(SDL_Renderer*)> draw, OverlayDraws kind) {
    overlays.push_back({nextOverlayId, std::move(draw), kind});
    return nextOverlayId++;
}

void Renderer::ForgetTexture(SDL_Texture* texture) {
    std::erase_if(collected, [texture](const PlainDraw& d) { return d.texture == texture; });
    backdrop->Forget(texture);
}

void Renderer::RemoveOverlay(int id) {
    std::erase_if(overlays, [id](const Overlay& o) { return o.id == id; });
}

void Renderer::DrawWorld() {
    const Camera* camera = Camera::Main();
    if (!camera) {
        StaticLayer::DrawDirect(renderer, collected, 0);
        return;
    }
    const SDL_FRect area = camera->PixelRect();
    const SDL_Rect clip{static_cast<int>(std::lround(area.x)), static_cast<int>(std::lround(area.y)),
                        static_cast<int>(std::lround(area.w)), static_cast<int>(std::lround(area.h))};
    SpriteRenderer::InDrawingOrder(sprites);
    drawable.clear();
    for (const SpriteRenderer* sprite : sprites) {
        if (sprite->IsActiveAndEnabled() && !sprite->Owner().IsDestroying()) drawable.push_back(sprite);
    }
    sprites.clear();
    backdrop->Draw(renderer, *camera, clip, camera->backgroundColor.ToSdl(), drawable, collected);
    drawable.clear();
    SDL_RenderSetClipRect(renderer, nullptr);
}

void Renderer::DrawFrame() {
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    // The camera's background fills its area; the clear is needed only around it (the whole
    // screen is filled once a frame, not twice).
    const Camera* camera = Camera::Main();
    if (!camera || !Covers(camera->PixelRect(), OutputWidth(), OutputHeight())) {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
    }
    // An overlay may add or remove overlays while it draws; the frame runs the ones it began
    // with (copied into a buffer kept between frames, so that a frame allocates nothing).
    running.assign(overlays.begin(), overlays.end());
    // The UI's draws first, into the list the world's drawing draws them from.
    collected.clear();
    collecting = true;
    RunOverlays(OverlayDraws::Collected);
    collecting = false;
    DrawWorld();
    collected.clear();
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    RunOverlays(OverlayDraws::Direct);
    running.clear();
}

void Renderer::RunOverlays(OverlayDraws kind) {
    for (const Overlay& overlay : running) {
        if (overlay.kind != kind) continue;
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        overlay.draw(renderer);
        SDL_RenderSetClipRect(renderer, nullptr);
    }
}

void Renderer::HandleWindowEvent(const SDL_WindowEvent& event) {
    if (HidesWindow(event.event)) windowHidden = true;
    if (ShowsWindow(event.event)) windowHidden = false;
    if (event.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        windowFocused = false;
        sinceLastPresent = 0;
    }
    if (event.event == SDL_WINDOWEVENT_FOCUS_GAINED) windowFocused = true;
}

int Renderer::FrameRateCap() const {
    if (!window || windowFocused || unfocusedFrameRate <= 0) return 0;
    const int target = engine::Time::TargetFrameRate();
    return target > 0 && unfocusedFrameRate >= target ? 0 : unfocusedFrameRate;
}

// Whether this frame is shown: never while the window is hidden, and under a frame-rate cap once
// the frame's share of unscaled time has passed since the last one shown.
bool Renderer::FrameIsDue() {
    if (!window) return true;
    if (windowHidden) return false;
    const int cap = FrameRateCap();
    if (cap <= 0) return true;
    sinceLastPresent += engine::Time::UnscaledDeltaTime();
    const float interval = 1.0f / static_cast<float>(cap);
    // The loop's sleeps are not exact: a frame early by less than a millisecond is on time.
    if (sinceLastPresent + 0.001f < interval) return false;
    sinceLastPresent = std::max(0.0f, sinceLastPresent - interval);
    if (sinceLastPresent >= interval) sinceLastPresent = 0;  // after a stall, no burst of frames
    return true;
}

void Renderer::RenderFrame() {
    if (!renderer || DrawsOnDemand() || drawingSuspended || !FrameIsDue()) return;
    DrawFrame();
    SDL_RenderPresent(renderer);
    ++presentedFrames;
}

// The design viewport of the last frame, scaled to 750 x 1334. The caller frees it.
SDL_Surface* Renderer::CaptureDesign() {
    if (surface) {
        if (DrawsOnDemand()) DrawFrame();  // no frame was drawn since the last one asked for
        SDL_RenderFlush(renderer);         // drawing may still be queued
        return SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGB24, 0);
    }
    // A window's back buffer is gone once it was presented: draw the same frame again.
    DrawFrame();
    const SDL_Rect area = DesignViewport();
    SDL_Surface* pixels = NewFrameSurface(area.w, area.h);
    if (!pixels) return nullptr;
    const int read =
        SDL_RenderReadPixels(renderer, &area, SDL_PIXELFORMAT_ARGB8888, pixels->pixels, pixels->pitch);
    SDL_RenderPresent(renderer);
    if (read != 0) {
        SDL_FreeSurface(pixels);
        return nullptr;
    }
    SDL_Surface* design = pixels;
    if (area.w != DesignWidth || area.h != DesignHeight) {
        design = NewFrameSurface(DesignWidth, DesignHeight);
        if (design && SDL_SoftStretchLinear(pixels, nullptr, design, nullptr) != 0) {
            SDL_FreeSurface(design);
            design = nullptr;
        }
        SDL_FreeSurface(pixels);
        if (!design) return nullptr;
    }
    SDL_Surface* opaque = SDL_ConvertSurfaceFormat(design, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(design);
    return opaque;
}

engine::Status Renderer::SaveScreenshot(const std::filesystem::path& file) {
    engine::Status written = WriteScreenshot(file);
    if (!written) engine::Log::Error(written.Message());
    return written;
}

engine::Status Renderer::WriteScreenshot(const std::filesystem::path& file) {
    const auto notWritten = [&file](const std::string& why) {
        return engine::Status::Failure(file, "no screenshot written (" + why + ")");
    };
    if (!renderer) return notWritten("nothing is being drawn");
    SDL_Surface* frame = CaptureDesign();
    if (!frame) return notWritten(SDL_GetError());
    // The folders of the path are made first (a failure shows when the file is written).
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    const engine::Status written = WritePng(frame, file);
    SDL_FreeSurface(frame);
    if (!written) return notWritten(written.Reason());
    return {};
}

}  // namespace render
