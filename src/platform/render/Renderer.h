#pragma once

#include <SDL.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Status.h"
#include "platform/render/PlainDraw.h"
#include "platform/render/WindowPlacement.h"

namespace render {

class StaticLayer;

// The output: a window with an SDL renderer (accelerated when there is one, software
// otherwise), or, headless, a 750 x 1334 frame in memory drawn by the software renderer.
// While open it takes part in every frame: it clears the output, draws every sprite renderer
// through the main camera in sorting order, runs the overlays (the UI draws through them) and
// presents the frame. One per process, reached through Instance().
class Renderer {
public:
    static constexpr int DesignWidth = 750;
    static constexpr int DesignHeight = 1334;

    static Renderer& Instance();

    // Opens the window (resizable, portrait, "Cave Merge", drawn at the display's real pixel
    // size, with the game's icon) or the headless frame. False with a log line when it cannot be
    // made; nothing stays open then.
    bool Open(bool headless);
    // Where the next window opens (the last run's placement); checked against the displays then.
    // Without one it opens 450 x 800 (smaller on a small display) centred.
    void SetWantedPlacement(std::optional<WindowPlacement> placement) { wantedPlacement = placement; }
    // The window's placement as the player left it: while it is maximised, the size and position
    // it had before, with `maximized` set. None headless or while nothing is open.
    std::optional<WindowPlacement> CurrentPlacement();
    void Close();
    bool IsOpen() const { return renderer != nullptr; }
    bool IsHeadless() const { return surface != nullptr; }
    SDL_Renderer* Sdl() const { return renderer; }
    // SDL's software renderer draws (always headless; in a window without acceleration).
    bool IsSoftware() const { return software; }
    SDL_Window* Window() const { return window; }
    // Counts the openings; textures made for an earlier renderer are known to be gone.
    int Generation() const { return generation; }

    // Output size in pixels (the design size while nothing is open).
    int OutputWidth() const;
    int OutputHeight() const;
    // Where the 750 x 1334 design is drawn: the largest rectangle of that shape centred in the
    // output (letterboxed).
    SDL_Rect DesignViewport() const;
    // Output pixels per layout unit of the design.
    float DesignScale() const;
    // A window position (as SDL's mouse and touch events give it) in output pixels; the two
    // differ on high-density displays. Headless, positions are output pixels already.
    SDL_FPoint WindowToOutput(float x, float y) const;
    // The same for a window of `window` points drawn on `output` pixels (twice as many on each
    // side on a display of double density).
    static SDL_FPoint WindowToOutput(SDL_FPoint p, SDL_Point window, SDL_Point output);
    // The inverse, rounded to the window's whole points: where the window's mouse reports an
    // output pixel (scripted and page-driven touches enter as the player's mouse does).
    SDL_Point OutputToWindow(SDL_FPoint p) const;
    static SDL_Point OutputToWindow(SDL_FPoint p, SDL_Point window, SDL_Point output);

    // Adds a drawing step that runs after the world's sprites and before the frame is shown or
    // captured, in the order of adding. Returns an id for RemoveOverlay. A collected overlay
    // (the UI) draws only through PlainDraws sent while Collecting answers its list: it runs
    // before the world is drawn, so that the backdrop layer can take those of its draws that
    // hold still, and its draws are drawn over the world in their order; direct overlays run
    // after all of them.
    enum class OverlayDraws { Direct, Collected };
    int AddOverlay(std::function<void(SDL_Renderer*)> draw, OverlayDraws kind = OverlayDraws::Direct);
    void RemoveOverlay(int id);
    // While the collected overlays run: the frame's list that their draws on `target` go into.
    // Null otherwise (and for another renderer): draws are drawn when they are made.
    std::vector<PlainDraw>* Collecting(SDL_Renderer* target) {
        return collecting && target == renderer ? &collected : nullptr;
    }
    // The texture is about to be destroyed: no kept draw or backdrop look refers to it after.
    void ForgetTexture(SDL_Texture* texture);

    // Which renderer a window gets. Automatic: the accelerated one, unless its OpenGL is a
    // software rasteriser (Mesa's llvmpipe, softpipe or swrast), which fills pixels slower than
    // SDL's own software renderer; then that one, drawing into the window. The other two force
    // a choice. `source` says where the choice came from, for the start-up log line.
    enum class Choice { Automatic, Software, Accelerated };
    void SetChoice(Choice wanted, std::string source);
    // "auto", "software" or "accelerated"; none for anything else.
    static std::optional<Choice> ParseChoice(std::string_view text);
    // Whether an OpenGL rasteriser's name (GL_RENDERER) is one that draws on the processor.
    static bool IsSoftwareRasteriser(std::string_view glRenderer);
    // Why the open window got the renderer it has (in the start-up log line).
    const std::string& ChoiceReason() const { return choiceReason; }

    // The window's events that change what the player can see of it: nothing is drawn while it
    // is hidden or minimised (the game plays on), and without the input focus at most the
    // unfocused frame rate.
    void HandleWindowEvent(const SDL_WindowEvent& event);
    void SetUnfocusedFrameRate(int fps) { unfocusedFrameRate = fps; }
    // Whether a window is open that the player cannot see.
    bool IsWindowHidden() const { return window != nullptr && windowHidden; }
    // The most frames a second the window shows now (0: as many as the frame loop runs).
    int FrameRateCap() const;
    // The world's backdrops, composited once while they do not change.
    StaticLayer& Backdrop() { return *backdrop; }
    // Frames shown since the output opened.
    long PresentedFrames() const { return presentedFrames; }

    // Draws and shows one frame (the engine calls it through the render step).
    void RenderFrame();
    // Headless runs that only need the pictures they save: frames are then drawn only for a
    // screenshot, which draws the current state first. A window always draws every frame.
    void SetDrawOnDemand(bool onDemand) { drawOnDemand = onDemand; }
    bool DrawsOnDemand() const { return drawOnDemand && surface != nullptr; }
    // While set, frames are not drawn at all: the browser build runs several game steps in one
    // animation frame when it is late, and only the last of them is ever seen.
    void SetDrawingSuspended(bool suspended) { drawingSuspended = suspended; }
    // Writes the last frame, as the 750 x 1334 design, to a PNG file, through the atomic write:
    // a file that cannot be written whole (a full disk, a folder in the way) leaves the old one
    // as it was. A failure names the file and the reason, and is logged.
    [[nodiscard]] engine::Status SaveScreenshot(const std::filesystem::path& file);
    // The same without the log line.
    [[nodiscard]] engine::Status WriteScreenshot(const std::filesystem::path& file);

private:
    Renderer();
    ~Renderer();
    bool OpenWindow();
    bool OpenHeadless();
    void CreateWindowRenderer();
    bool FrameIsDue();
    void DrawFrame();
    void DrawWorld();
    SDL_Surface* CaptureDesign();
    void SetWindowIcon();

    class FrameStep;
    std::unique_ptr<FrameStep> frameStep;
    SDL_Window* window = nullptr;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    int generation = 0;
    bool software = false;
    bool drawOnDemand = false;
    Choice choice = Choice::Automatic;
    std::string choiceSource = "default";
    std::string choiceReason;
    bool windowHidden = false;
    bool windowFocused = true;
    int unfocusedFrameRate = 30;
    float sinceLastPresent = 0;  // unscaled seconds since the last frame shown, while capped
    long presentedFrames = 0;
    bool drawingSuspended = false;
    std::optional<WindowPlacement> wantedPlacement;
    WindowPlacement normalPlacement;  // the last placement seen while neither maximised nor minimised
    struct Overlay {
        int id;
        std::function<void(SDL_Renderer*)> draw;
        OverlayDraws kind;
    };
    void RunOverlays(OverlayDraws kind);
    std::vector<Overlay> overlays;
    std::vector<Overlay> running;                       // the overlays of the frame being drawn
    std::vector<class SpriteRenderer*> sprites;         // the world's sprites of the frame being drawn
    std::vector<const class SpriteRenderer*> drawable;  // those of them that draw
    std::unique_ptr<class StaticLayer> backdrop;
    std::vector<PlainDraw> collected;  // the collected overlays' draws of the frame being drawn
    bool collecting = false;
    int nextOverlayId = 1;
};

}  // namespace render
