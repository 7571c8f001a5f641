#pragma once

#include <SDL.h>

#include <filesystem>
#include <string>

#include "platform/engine/Math.h"
#include "platform/engine/SceneObject.h"
#include "support/TestSupport.h"

namespace rendertest {

// An opaque colour as the frame stores it.
struct Rgb {
    Uint8 r, g, b;
    bool operator==(const Rgb&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Rgb& c);

constexpr Rgb Red{255, 0, 0};
constexpr Rgb Green{0, 255, 0};
constexpr Rgb Blue{0, 0, 255};

// A pixel of an image (a loaded screenshot).
Rgb PixelOf(SDL_Surface* surface, int x, int y);

// An engine test with an assets folder of its own (sprites are written into it) and the
// headless renderer open.
class RenderTest : public testsupport::EngineTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes a PNG of one colour, or of two halves (left, right), under assets/sprites/.
    void WriteSprite(const std::string& path, int width, int height, Rgb left, Rgb right);
    void WriteSprite(const std::string& path, int width, int height, Rgb colour) {
        WriteSprite(path, width, height, colour, colour);
    }
    void WriteFile(const std::string& relative, const std::string& text);
    // A camera tagged "MainCamera" at (x, y, -10) showing the design's world area.
    engine::SceneObject& AddMainCamera(engine::Vec2 at = {});
    // An object with a sprite renderer showing the sprite at `path`.
    engine::SceneObject& AddSprite(const std::string& path, engine::Vec2 at, int sortingOrder = 0);

    // Draws one frame and reads an output pixel.
    Rgb PixelAfterFrame(int x, int y);
    static Rgb Pixel(int x, int y);

    std::unique_ptr<testsupport::TempDir> assets;
    std::filesystem::path oldAssetsRoot;
};

}  // namespace rendertest
