/*
 * Gives the render tests a fresh assets folder, an open headless renderer and helpers to fill a
 * scene and read back its pixels. A test writes its images first, then adds the camera and
 * sprites, then draws with PixelAfterFrame; further reads of the same frame go through Pixel,
 * which draws nothing. Assets root, sprite cache and renderer are shared by the whole process, so
 * SetUp and TearDown must reset them around each test.
 */
#include "RenderFixture.h"

#include <SDL_image.h>

#include <fstream>
#include <ostream>

#include "platform/engine/Assets.h"
#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderModule.h"
#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"

namespace rendertest {

std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << "rgb(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ")";
}

void RenderTest::SetUp() {
    EngineTest::SetUp();
    render::RegisterComponents();
    assets = std::make_unique<testsupport::TempDir>();
    oldAssetsRoot = engine::Assets::Root();
    engine::Assets::SetRoot(assets->Path());
    // Tests reuse names such as "a" for different pictures, so a sprite cached under an earlier
    // root must not be found again.
    render::Sprite::ClearCache();
    ASSERT_TRUE(render::Renderer::Instance().Open(true));
}

// The sprite cache is emptied while the renderer is still open, and the old root is put back
// before the temporary folder is let go.
void RenderTest::TearDown() {
    EngineTest::TearDown();
    render::Sprite::ClearCache();
    render::Renderer::Instance().Close();
    engine::Assets::SetRoot(oldAssetsRoot);
    assets.reset();
}

// The path includes the extension. The right colour fills the whole picture and the left one is
// painted over its first width / 2 columns, so a width of 5 gives 2 left and 3 right.
void RenderTest::WriteSprite(const std::string& path, int width, int height, Rgb left, Rgb right) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Rect half{0, 0, width / 2, height};
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, right.r, right.g, right.b, 255));
    SDL_FillRect(s, &half, SDL_MapRGBA(s->format, left.r, left.g, left.b, 255));
    const auto file = assets->Path() / "sprites" / path;
    std::filesystem::create_directories(file.parent_path());
    ASSERT_EQ(IMG_SavePNG(s, file.string().c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);
}

void RenderTest::WriteFile(const std::string& relative, const std::string& text) {
    const auto file = assets->Path() / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

engine::SceneObject& RenderTest::AddMainCamera(engine::Vec2 at) {
    auto& object = engine::Engine::Instance().CreateObject("Main Camera");
    object.tag = "MainCamera";
    object.SetPosition({at.x, at.y, -10});
    object.AddComponent<render::Camera>().backgroundColor = render::Color::Black();
    return object;
}

engine::SceneObject& RenderTest::AddSprite(const std::string& path, engine::Vec2 at, int sortingOrder) {
    auto& object = engine::Engine::Instance().CreateObject(path);
    object.SetPosition({at.x, at.y, 0});
    auto& renderer = object.AddComponent<render::SpriteRenderer>();
    renderer.sprite = render::Sprite::Load(path);
    renderer.sortingOrder = sortingOrder;
    return object;
}

// Reads what the output holds now, with y counted down from the top; the alpha byte is dropped.
Rgb RenderTest::Pixel(int x, int y) {
    Uint32 pixel = 0;
    const SDL_Rect one{x, y, 1, 1};
    SDL_RenderReadPixels(render::Renderer::Instance().Sdl(), &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
    return {Uint8(pixel >> 16), Uint8(pixel >> 8), Uint8(pixel)};
}

Rgb RenderTest::PixelAfterFrame(int x, int y) {
    render::Renderer::Instance().RenderFrame();
    return Pixel(x, y);
}

Rgb PixelOf(SDL_Surface* surface, int x, int y) {
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    // The pitch is in bytes and may include padding, so the row step is pitch / 4 pixels, not the
    // width. The caller must keep x and y inside the image.
    const Uint32 pixel = static_cast<const Uint32*>(argb->pixels)[y * (argb->pitch / 4) + x];
    SDL_FreeSurface(argb);
    return {Uint8(pixel >> 16), Uint8(pixel >> 8), Uint8(pixel)};
}

}  // namespace rendertest
