/*
 * Checks how sprites are loaded from the assets folder, cut from images, read from templates and
 * kept across a reopening of the renderer. Load maps a path to one cached sprite, applies an
 * optional JSON file of the same name beside the image, and gives null for an image it cannot use.
 * A sprite can outlive the renderer, but its texture belongs to the renderer that made it and is
 * made again on demand. The tests rely on the fixture's empty cache and must write their files
 * before the first Load.
 */
#include <nlohmann/json.hpp>

#include "RenderFixture.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Template.h"
#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"

namespace rendertest {
namespace {

using SpriteTest = RenderTest;

// The "Sprites/" prefix and the extension are optional and their case does not matter. The
// comparison is of pointers, so each spelling must give the very same object and not an equal one.
// At 100 pixels per unit, 60 pixels make 0.6 units.
TEST_F(SpriteTest, EverySpellingOfAPathGivesTheOneCachedSprite) {
    WriteSprite("Weapons/w_1.png", 60, 40, Red);
    auto sprite = render::Sprite::Load("Weapons/w_1");
    ASSERT_NE(sprite, nullptr);
    for (const char* path :
         {"Sprites/Weapons/w_1", "Sprites/Weapons/w_1.png", "sprites/Weapons/w_1", "Weapons/w_1.PNG"})
        EXPECT_EQ(render::Sprite::Load(path), sprite) << path;
    EXPECT_EQ(sprite->Rect().w, 60);
    EXPECT_EQ(sprite->Rect().h, 40);
    EXPECT_FLOAT_EQ(sprite->PixelsPerUnit(), 100);
    EXPECT_FLOAT_EQ(sprite->WorldWidth(), 0.6f);
    EXPECT_NE(sprite->Texture(), nullptr);
}

// The region is the right half, 32 pixels at 32 per unit, so the sprite is one unit wide and
// covers x 325 to 425. Green at 45 pixels left of the centre shows that the red half is not drawn,
// and 55 to the right is already outside.
TEST_F(SpriteTest, SidecarSetsPixelsPerUnitAndCutsARegion) {
    WriteSprite("Mobs/sheet.png", 64, 32, Red, Green);
    WriteFile("sprites/Mobs/sheet.json", R"({"pixelsPerUnit": 32, "rect": [32, 0, 32, 32]})");
    auto sprite = render::Sprite::Load("Sprites/Mobs/sheet");
    ASSERT_NE(sprite, nullptr);
    EXPECT_FLOAT_EQ(sprite->PixelsPerUnit(), 32);
    EXPECT_EQ(sprite->Rect().x, 32);
    EXPECT_EQ(sprite->Rect().w, 32);
    EXPECT_FLOAT_EQ(sprite->WorldHeight(), 1);

    // Drawn through the camera, only the cut-out (green) half shows: one unit is 100 pixels.
    AddMainCamera();
    AddSprite("Mobs/sheet", {0, 0});
    EXPECT_EQ(PixelAfterFrame(375 - 45, 667), Green);
    EXPECT_EQ(Pixel(375 + 45, 667), Green);
    EXPECT_EQ(Pixel(375 + 55, 667), (Rgb{0, 0, 0}));
}

TEST_F(SpriteTest, BadSidecarLogsOneLineAndTheDefaultsApply) {
    WriteSprite("Tools/t.png", 20, 20, Red);
    // The region would end at 10 + 50 = 60 in an image of 20 pixels, so it is refused and the
    // whole image is used.
    WriteFile("sprites/Tools/t.json", R"({"rect": [10, 10, 50, 50]})");
    testsupport::LogCapture log;
    auto sprite = render::Sprite::Load("Tools/t");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->Rect().w, 20);
    EXPECT_EQ(log.Count("t.json"), 1);
    EXPECT_EQ(log.Lines().size(), 1u);
}

struct BadImage {
    const char* name;
    const char* content;  // null: the file does not exist
};
void PrintTo(const BadImage& c, std::ostream* out) {
    *out << c.name;
}

class BadSpriteTest : public RenderTest, public ::testing::WithParamInterface<BadImage> {};

TEST_P(BadSpriteTest, LogsOneLineNamingTheFileOnceAndGivesNull) {
    // Null leaves the file out, while the "empty" case has a non-null content and so creates a
    // file of zero bytes.
    if (GetParam().content)
        WriteFile(std::string("sprites/DigBlocks/") + GetParam().name + ".png", GetParam().content);
    testsupport::LogCapture log;
    const std::string path = std::string("Sprites/DigBlocks/") + GetParam().name;
    EXPECT_EQ(render::Sprite::Load(path), nullptr);
    // The second attempt also gives null but must not log again, so a failed path is remembered.
    EXPECT_EQ(render::Sprite::Load(path), nullptr);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Error);
    EXPECT_NE(
        log.Lines()[0].text.find((assets->Path() / "sprites/DigBlocks" / GetParam().name).string() + ".png"),
        std::string::npos)
        << log.Lines()[0].text;

    // The game goes on: a renderer without a sprite draws nothing and breaks nothing.
    AddMainCamera();
    // Loads the bad path once more; the renderer gets a null sprite and the frame must still be
    // drawn.
    AddSprite(path, {0, 0});
    EXPECT_EQ(PixelAfterFrame(375, 667), (Rgb{0, 0, 0}));
}

INSTANTIATE_TEST_SUITE_P(Images, BadSpriteTest,
                         ::testing::Values(BadImage{"missing", nullptr},
                                           BadImage{"garbage", "this is not a PNG"},
                                           BadImage{"truncated", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR"},
                                           BadImage{"empty", ""}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(SpriteTest, RendererReadsItsAuthoredFields) {
    WriteSprite("Weapons/w_2.png", 10, 10, Blue);
    auto doc = nlohmann::json::parse(R"({"name": "W", "components": [{"type": "SpriteRenderer",
        "sprite": "Sprites/Weapons/w_2", "sortingOrder": 7, "color": [1, 0.5, 0], "flipX": true}]})");
    // The authored colour has three numbers and the alpha then defaults to 1. The sprite path is
    // resolved through the same cache as Load, so the pointers can be compared.
    auto tpl = engine::Template::FromJson(doc, "w.json");
    auto* object = engine::Instantiate(*tpl);
    ASSERT_NE(object, nullptr);
    auto* renderer = object->GetComponent<render::SpriteRenderer>();
    EXPECT_EQ(renderer->sprite, render::Sprite::Load("Weapons/w_2"));
    EXPECT_EQ(renderer->sortingOrder, 7);
    EXPECT_EQ(renderer->color, (render::Color{1, 0.5f, 0, 1}));
    EXPECT_TRUE(renderer->flipX);
}

TEST_F(SpriteTest, AColourOfTheWrongShapeFailsTheCopyNamingTheField) {
    auto doc = nlohmann::json::parse(
        R"({"name": "W", "components": [{"type": "SpriteRenderer", "color": [1, 2]}]})");
    auto tpl = engine::Template::FromJson(doc, "w.json");
    // Capturing starts after FromJson: the wrong colour is reported when the template is
    // instantiated. The result is then null rather than an object with some fields left unset.
    testsupport::LogCapture log;
    EXPECT_EQ(engine::Instantiate(*tpl), nullptr);
    EXPECT_EQ(log.Count("color"), 1);
    EXPECT_EQ(log.Count("w.json"), 1);
}

// The sprite held here stays valid while the renderer is closed and only its texture is gone.
// After the reopening, drawing makes a new texture without the test loading the image anew itself.
TEST_F(SpriteTest, TexturesComeBackAfterTheRendererIsReopened) {
    WriteSprite("Weapons/w_3.png", 10, 10, Red);
    auto sprite = render::Sprite::Load("Weapons/w_3");
    ASSERT_NE(sprite->Texture(), nullptr);
    render::Renderer::Instance().Close();
    EXPECT_EQ(sprite->Texture(), nullptr);
    ASSERT_TRUE(render::Renderer::Instance().Open(true));
    AddMainCamera();
    AddSprite("Weapons/w_3", {0, 0});
    EXPECT_EQ(PixelAfterFrame(375, 667), Red);
}

TEST_F(SpriteTest, SpritesLetGoAcrossAReopenFreeEachTextureOnlyWithItsRenderer) {
    for (const char* name : {"Weapons/closed.png", "Weapons/stale.png", "Weapons/fresh.png"})
        WriteSprite(name, 10, 10, Red);
    auto closed = render::Sprite::Load("Weapons/closed");
    auto stale = render::Sprite::Load("Weapons/stale");
    auto fresh = render::Sprite::Load("Weapons/fresh");
    for (const auto* sprite : {&closed, &stale, &fresh})
        ASSERT_NE((*sprite)->Texture(), nullptr);
    render::Renderer::Instance().Close();
    // With the cache emptied, the three local pointers are what keeps the sprites alive, so each
    // reset below really destroys one.
    render::Sprite::ClearCache();
    closed.reset();  // let go while no renderer is open: its texture went with the renderer
    ASSERT_TRUE(render::Renderer::Instance().Open(true));
    // Asking for the texture makes a new one for the open renderer. It is not asked of stale,
    // which therefore still refers to the closed one; freeing that again would be a double free.
    ASSERT_NE(fresh->Texture(), nullptr);
    stale.reset();  // its texture belonged to the closed renderer
    fresh.reset();  // its texture is the open renderer's: freed here, once
    AddMainCamera();
    AddSprite("Weapons/fresh", {0, 0});
    EXPECT_EQ(PixelAfterFrame(375, 667), Red) << "loaded again, drawn with a new texture";
}

// The cut shares the texture of the whole image instead of making its own. Its 20 pixels at 20 per
// unit give a width of one unit, and a null source gives a null sprite.
TEST_F(SpriteTest, FromRegionCutsALoadedImage) {
    WriteSprite("ui/two.png", 40, 20, Red, Green);
    auto whole = render::Sprite::Load("ui/two");
    auto right = render::Sprite::FromRegion(whole->Source(), SDL_Rect{20, 0, 20, 20}, 20);
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(right->Texture(), whole->Texture());
    EXPECT_FLOAT_EQ(right->WorldWidth(), 1);
    EXPECT_EQ(render::Sprite::FromRegion(std::shared_ptr<const render::TextureAsset>(), SDL_Rect{}, 100),
              nullptr);
}

}  // namespace
}  // namespace rendertest
