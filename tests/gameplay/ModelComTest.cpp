/*
 * Exercises ModelCom::SetSprite, which puts a sprite on a model's renderer and scales the
 * renderer's object so that the sprite's longer side has a given size in world units. The cases
 * instantiate shipped templates, scale the root, set a sprite and read the scale back from the
 * object that owns the renderer. The remaining tests cover a missing component, a missing renderer
 * and a null sprite, where scales must stay as they were.
 */
#include <gtest/gtest.h>

#include <memory>

#include "gameplay/ModelCom.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Template.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "support/TestSupport.h"
#include "support/game/GameTest.h"

namespace {

// The texture is null because the tests need just the rectangle and the pixels per unit: 200 by
// 100 pixels at 100 per unit measure 2 by 1 world units.
std::shared_ptr<const render::Sprite> SpriteOf(int width, int height, float pixelsPerUnit) {
    return std::make_shared<const render::Sprite>(nullptr, SDL_Rect{0, 0, width, height}, pixelsPerUnit,
                                                  "test");
}

class ModelComTest : public testsupport::GameTest {};

// The shipped templates put the renderer on a child, so absolute sizing divides by the root's scale.
TEST_F(ModelComTest, LongerSideMeasuresTheSizeInWorldUnits) {
    struct Case {
        const char* templ;
        int w, h;
        float ppu, size;
        engine::Vec3 rootScale;
        bool absolute;
        float expected;
    };
    // Expected scale is size divided by the longer side in units, and for absolute sizing also by
    // the root's scale. First row: 200 / 100 = 2 units, 0.8 / 2 = 0.4, then 0.4 / 2 = 0.2. Digger:
    // 64 / 32 = 2 units, 0.4, then 0.4 / 0.5 = 0.8.
    const Case cases[] = {
        {"templates/Mob.json", 200, 100, 100, 0.8f, {2, 2, 1}, true, 0.2f},
        {"templates/Mob.json", 200, 100, 100, 0.8f, {2, 2, 1}, false, 0.4f},
        {"templates/Bullet.json", 100, 400, 100, 0.8f, {1, 1, 1}, true, 0.2f},  // height is longer
        {"templates/Digger.json", 64, 64, 32, 0.8f, {0.5f, 0.5f, 1}, true, 0.8f},
    };
    for (const Case& c : cases) {
        engine::SceneObject* root = engine::Instantiate(engine::Template::Get(c.templ));
        ASSERT_NE(root, nullptr) << c.templ;
        root->SetLocalScale(c.rootScale);
        auto sprite = SpriteOf(c.w, c.h, c.ppu);
        ModelCom::SetSprite(*root, sprite, c.size, c.absolute);
        auto* model = root->GetComponent<ModelCom>();
        ASSERT_NE(model, nullptr);
        ASSERT_NE(model->sr.Get(), nullptr);
        EXPECT_EQ(model->sr->sprite, sprite);
        const engine::Vec3 scale = model->sr->Owner().LocalScale();
        EXPECT_FLOAT_EQ(scale.x, c.expected) << c.templ << " absolute " << c.absolute;
        EXPECT_FLOAT_EQ(scale.y, c.expected) << c.templ << " absolute " << c.absolute;
        EXPECT_FLOAT_EQ(scale.z, 1) << c.templ;
        const float longer = std::max(model->sr->WorldSize().x, model->sr->WorldSize().y);
        // Checks the result on screen rather than the factor: with a root scale of 2, absolute
        // sizing measures 0.8 and relative sizing 0.8 * 2 = 1.6.
        EXPECT_NEAR(longer, c.absolute ? c.size : c.size * c.rootScale.x, 1e-5) << c.templ;
        engine::Destroy(*root);
    }
}

TEST_F(ModelComTest, WithoutRendererOrModelNothingChanges) {
    auto& bare = engine::Engine::Instance().CreateObject("bare");
    ModelCom::SetSprite(bare, SpriteOf(10, 10, 100), 1, true);  // no ModelCom: nothing

    auto& root = engine::Engine::Instance().CreateObject("root");
    auto& model = root.AddComponent<ModelCom>();  // no renderer authored
    model.SetSprite(SpriteOf(10, 10, 100), 1, true);
    EXPECT_EQ(root.LocalScale(), engine::Vec3::One());
}

TEST_F(ModelComTest, ASpriteThatFailedToLoadShowsNothingAndKeepsTheScale) {
    engine::SceneObject* root = engine::Instantiate(engine::Template::Get("templates/Mob.json"));
    ASSERT_NE(root, nullptr);
    auto* model = root->GetComponent<ModelCom>();
    model->SetSprite(SpriteOf(200, 100, 100), 0.8f, true);
    // Taken after a real sprite was fitted at 0.8, so a rescale for the 0.5 passed with the null
    // sprite would show as a difference.
    const engine::Vec3 before = model->sr->Owner().LocalScale();
    model->SetSprite(nullptr, 0.5f, true);
    EXPECT_EQ(model->sr->sprite, nullptr);
    EXPECT_EQ(model->sr->Owner().LocalScale(), before);
}

}  // namespace
