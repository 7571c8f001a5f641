/*
 * Destroys objects, or replaces the whole scene, from inside contact callbacks and checks what the
 * physics world still reports and holds afterwards. Each test hangs a lambda on an object's
 * Recorder and steps the world until that lambda runs. Destroy marks an object and takes it out of
 * further reports; the object itself goes at the end of the frame or at FlushDestroyed, so checks
 * by name come after one of these. LoadScene frees the old objects at once.
 */
#include <gtest/gtest.h>

#include "PhysicsTestSupport.h"
#include "platform/engine/SceneManager.h"

namespace physicstest {
namespace {

using physics::BodyType;

class DestroyInCallbackTest : public PhysicsTest {
protected:
    // A code-moved trigger, like a bullet.
    engine::SceneObject& Bullet(Vec2 at) {
        auto& bullet = Make("Bullet", at);
        Body(bullet, BodyType::Kinematic);
        Circle(bullet, 0.1f, true);
        return bullet;
    }
    static engine::SceneObject& Named(const char* name) {
        return *engine::Engine::Instance().FindObject(name);
    }
    // A scene of its own ("Edges"): four static edges around the origin, away from the test's
    // objects.
    void WriteEdgesScene() {
        // Points are relative to each object's position: Top runs from (-3, 6) to (3, 6), and the
        // four edges close a 6 by 12 rectangle.
        assets.Write("scenes/Edges.json", R"({"objects": [
            {"name": "Top", "position": [0, 6], "components": [{"type": "EdgeCollider2D", "points": [[-3, 0], [3, 0]]}]},
            {"name": "Bottom", "position": [0, -6], "components": [{"type": "EdgeCollider2D", "points": [[-3, 0], [3, 0]]}]},
            {"name": "Left", "position": [-3, 0], "components": [{"type": "EdgeCollider2D", "points": [[0, -6], [0, 6]]}]},
            {"name": "Right", "position": [3, 0], "components": [{"type": "EdgeCollider2D", "points": [[0, -6], [0, 6]]}]}]})");
    }
    testsupport::AssetsFolder assets;
};

TEST_F(DestroyInCallbackTest, ABulletThatKillsAndDiesInItsEnterIsNotReportedAgain) {
    // Two mobs overlap where the bullet appears: the first contact kills one mob and the
    // bullet; the second, reported in the same step, is skipped.
    auto& mobA = Make("MobA", {-0.1f, 0});
    Box(mobA, {0.5f, 0.5f});
    auto& mobB = Make("MobB", {0.1f, 0});
    Box(mobB, {0.5f, 0.5f});
    // Starts out of reach, so the first step gives all three objects their bodies without a
    // contact and bodiesBefore is 3. At x = 0 the bullet spans -0.1 to 0.1, inside both MobA
    // (-0.35 to 0.15) and MobB (-0.15 to 0.35).
    auto& bullet = Bullet({-5, 0});
    int hits = 0;
    Seen(bullet).onEnter = [&](Recorder& self, const engine::Contact& contact) {
        ++hits;
        engine::Destroy(*contact.other);
        // This hook is stored in the Recorder of the object it destroys; it can finish because
        // removal waits for the flush.
        engine::Destroy(self.Owner());
    };
    Step();
    const int bodiesBefore = World().BodyCount();
    bullet.SetPosition(engine::Vec3{0, 0, 0});
    Step();
    EXPECT_EQ(hits, 1);
    // Zero or one: the killed mob may or may not have had its own side of the first contact
    // reported before it was marked.
    EXPECT_LE(Seen(mobA).enters.size() + Seen(mobB).enters.size(), 1u)
        << "the surviving mob never heard of the dead bullet";
    Step(3);  // still in the same frame: the dying objects take part no more
    EXPECT_EQ(hits, 1);

    // Step does not end the frame, so the flush is called by hand. From here the references to the
    // bullet and the killed mob dangle; only the survivor's may be used.
    engine::Engine::Instance().FlushDestroyed();
    EXPECT_EQ(engine::Engine::Instance().FindObject("Bullet"), nullptr);
    const bool aGone = engine::Engine::Instance().FindObject("MobA") == nullptr;
    const bool bGone = engine::Engine::Instance().FindObject("MobB") == nullptr;
    EXPECT_NE(aGone, bGone) << "exactly one mob was killed";
    EXPECT_TRUE(Seen(aGone ? mobB : mobA).enters.empty());
    EXPECT_EQ(World().BodyCount(), bodiesBefore - 2) << "the bodies went with their objects";
    EXPECT_EQ(World().OverlappingTriggerPairs(), 0u);
    Frames(10);
}

TEST_F(DestroyInCallbackTest, ADiggerBreaksTheBlockItHitsAndFallsThroughToTheFloor) {
    auto& block = Make("Block", {0, 0});
    Box(block, {1, 1});
    auto& floor = Make("Floor", {0, -3});
    Box(floor, {4, 1});
    auto& digger = Make("Digger", {0, 2});
    Body(digger, BodyType::Dynamic);
    Circle(digger, 0.25f);
    Seen(digger).onCollision = [](Recorder&, const engine::Contact& contact) {
        if (contact.other->name == "Block") engine::Destroy(*contact.other);
    };
    Frames(120);
    EXPECT_EQ(engine::Engine::Instance().FindObject("Block"), nullptr);
    // The block is freed by now, so collisions[0].other must not be followed; the check of the
    // second entry is enough.
    ASSERT_EQ(Seen(digger).collisions.size(), 2u);
    EXPECT_EQ(Seen(digger).collisions[1].other, &floor);
    // The floor's top is at -3 + 0.5 = -2.5, and the ball's radius of 0.25 puts its centre at
    // -2.25.
    EXPECT_NEAR(digger.Position().y, -2.25f, 0.05f);
}

TEST_F(DestroyInCallbackTest, AnAreaMayDestroyEverythingInsideFromItsStay) {
    auto& area = Make("Area", {0, 0});
    Box(area, {4, 4}, true);
    for (int i = 0; i < 3; ++i) {
        auto& mob = Make("Mob" + std::to_string(i), {static_cast<float>(i) - 1, 0});
        Body(mob, BodyType::Kinematic);
        Box(mob, {0.5f, 0.5f});
    }
    int stays = 0;
    // Enter comes on the first step inside and stay on the next, so each mob gives one of both
    // before it dies.
    Seen(area).onStay = [&](Recorder&, const engine::Contact& contact) {
        ++stays;
        engine::Destroy(*contact.other);
    };
    Frames(30);
    EXPECT_EQ(stays, 3) << "one stay each, then they are gone";
    EXPECT_EQ(Seen(area).enters.size(), 3u);
    EXPECT_EQ(World().OverlappingTriggerPairs(), 0u);
    EXPECT_EQ(World().BodyCount(), 1);
}

TEST_F(DestroyInCallbackTest, ReplacingTheSceneInsideACallbackDropsTheRestOfTheReports) {
    // The harshest case: the objects of the step's other reports are freed in the middle of
    // the reports. The bullet is kept across loads, so the callback itself lives on.
    for (int i = 0; i < 4; ++i) {
        // The boxes reach from x - 0.25 to x + 0.25; even Mob3, from 0.05 to 0.55, touches the
        // bullet's 0.1 radius. Four enters are therefore due in one step, and the load in the
        // first must drop the other three.
        auto& mob = Make("Mob" + std::to_string(i), {0.1f * static_cast<float>(i), 0});
        Box(mob, {0.5f, 0.5f});
    }
    WriteEdgesScene();
    auto& bullet = Bullet({0, 0});
    bullet.SetKeepAcrossLoads(true);
    int enters = 0;
    bool loaded = false;
    Seen(bullet).onEnter = [&](Recorder&, const engine::Contact&) {
        ++enters;
        loaded = engine::SceneManager::LoadScene("Edges");
    };
    Step();
    EXPECT_TRUE(loaded);
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(engine::Engine::Instance().FindObject("Mob0"), nullptr);
    // Four mobs and the bullet also made five bodies, so this count between the two scenes is what
    // shows that the old ones went.
    EXPECT_EQ(World().BodyCount(), 1) << "the kept bullet; the new scene's edges join at the next step";
    EXPECT_EQ(World().OverlappingTriggerPairs(), 0u);
    Step(3);
    EXPECT_EQ(World().BodyCount(), 5) << "the kept bullet and the four edges of the new scene";
    EXPECT_EQ(enters, 1);
    EXPECT_TRUE(Seen(bullet).stays.empty());
}

}  // namespace
}  // namespace physicstest
