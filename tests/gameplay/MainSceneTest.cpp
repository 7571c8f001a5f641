#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"
#include "platform/physics/PhysicsTestSupport.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "support/game/GameTest.h"

namespace {

using engine::Vec2;
using physics::BodyType;

// The static bodies of the scene "GameMainScene": the four edges of the play field, and the two
// walls beside the dig ground with the ceiling over the digger grid.
constexpr int MainSceneBodies = 7;

// The shipped main scene in the physics world: its "Bound" edges close the play area.
class MainSceneTest : public physicstest::PhysicsFixture<testsupport::GameTest> {
protected:
    void SetUp() override {
        PhysicsFixture::SetUp();
        ASSERT_TRUE(engine::SceneManager::LoadScene("GameMainScene"));
    }
};

TEST_F(MainSceneTest, TheBoundsEdgeThePlayArea) {
    const auto bounds = engine::Engine::Instance().FindObjectsWithTag("Bound");
    ASSERT_EQ(bounds.size(), 4u);
    struct Ray {
        Vec2 origin;  // above the dig box (its walls and ceiling), or inside it looking down
        Vec2 direction;
        float distance;
    };
    for (const Ray& ray :
         {Ray{{0.3f, 0.5f}, {0, 1}, 6.67f - 0.5f}, Ray{{0.3f, -1.0f}, {0, -1}, 6.67f - 1.0f},
          Ray{{0.3f, 0.5f}, {-1, 0}, 3.75f + 0.3f}, Ray{{0.3f, 0.5f}, {1, 0}, 3.75f - 0.3f}}) {
        const auto hit = World().Raycast(ray.origin, ray.direction, 20);
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->collider->Owner().tag, "Bound");
        EXPECT_NEAR(hit->distance, ray.distance, 1e-3f);
    }
    // Just inside the corner, nothing.
    EXPECT_FALSE(World().Raycast({3.7f, 6.6f}, {-1, -1}, 1).has_value());
}

TEST_F(MainSceneTest, ABulletFlyingUpMeetsTheTopBound) {
    // At 20 units per second a 0.2 wide bullet moves 0.4 per step: it is never inside the
    // edge at a step, and only its sweep sees it cross.
    auto& bullet = Make("Bullet", {0, 0});
    auto& body = Body(bullet, BodyType::Kinematic);
    body.SetVelocity({0, 20});
    body.SetContinuous(true);
    Circle(bullet, 0.1f, true);
    Step(25);  // 10 units: past the top edge at 6.67
    ASSERT_EQ(Seen(bullet).enters.size(), 1u);
    EXPECT_EQ(Seen(bullet).enters[0].other->name, "BoundTop");
}

TEST_F(MainSceneTest, ADiggerBouncesOffTheSideBound) {
    auto& digger = Make("Digger", {3, 0});
    auto& body = Body(digger, BodyType::Dynamic);
    Circle(digger, 0.25f).SetBounciness(1);
    body.SetGravityScale(0);
    body.SetVelocity({5, 0});
    Step(25);
    ASSERT_EQ(Seen(digger).collisions.size(), 1u);
    EXPECT_EQ(Seen(digger).collisions[0].other->name, "BoundRight");
    EXPECT_LT(body.Velocity().x, -4);
    EXPECT_LT(digger.Position().x, 3.5f);
}

TEST_F(MainSceneTest, LoadingASceneEmptiesTheWorldOfTheOldScene) {
    Step();
    EXPECT_EQ(World().BodyCount(), MainSceneBodies);
    auto& ball = Make("Ball", {0, 0});
    Body(ball, BodyType::Dynamic);
    Circle(ball, 0.25f);
    Step(5);
    EXPECT_EQ(World().BodyCount(), MainSceneBodies + 1);
    ASSERT_TRUE(engine::SceneManager::LoadScene("GameMainScene"));
    EXPECT_EQ(World().BodyCount(), 0) << "the new scene's colliders join at the next step";
    Step();
    EXPECT_EQ(World().BodyCount(), MainSceneBodies);
    engine::Engine::Instance().Reset();
    EXPECT_EQ(World().BodyCount(), 0);
}

// The cave backdrops fill the whole design screen (7.5 x 13.34 world units around the origin)
// with no row or column left to the camera's bare background, and all of them are drawn
// before the blocks (sorting order 0), the lowest of the play's sprites.
TEST_F(MainSceneTest, TheBackdropsCoverTheScreenBelowThePlay) {
    std::vector<const render::SpriteRenderer*> backdrops;
    for (const render::SpriteRenderer* sr :
         engine::Engine::Instance().FindObjectsOfType<render::SpriteRenderer>()) {
        EXPECT_LT(sr->sortingOrder, 0) << sr->Owner().name << " is drawn over the blocks";
        ASSERT_NE(sr->sprite, nullptr) << sr->Owner().name << " shows no sprite";
        backdrops.push_back(sr);
    }
    ASSERT_FALSE(backdrops.empty());
    // Every half layout unit across and down the screen lies on some backdrop.
    const auto covered = [&](float x, float y) {
        for (const render::SpriteRenderer* sr : backdrops) {
            const engine::Vec3 at = sr->Owner().Position();
            const Vec2 half = sr->WorldSize() * 0.5f;
            if (std::abs(x - at.x) <= half.x && std::abs(y - at.y) <= half.y) return true;
        }
        return false;
    };
    int gaps = 0;
    for (float y = -6.67f; y <= 6.67f; y += 0.005f)
        for (float x = -3.75f; x <= 3.75f; x += 0.25f)
            if (!covered(x, y) && gaps++ < 5) ADD_FAILURE() << "nothing behind (" << x << ", " << y << ")";
    EXPECT_EQ(gaps, 0);
}

}  // namespace
