/*
 * Drops, throws and moves bodies in a small world and checks the collisions they report and where
 * their scene objects end up. A test makes objects, gives them a body and a collider, runs fixed
 * steps and then reads the scene object, the body and the contacts recorded for it. Scene object
 * and body hold the same position from two sides: a step carries the body's motion to the object,
 * and a position set on the object reaches the body with the next step.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "PhysicsTestSupport.h"
#include "platform/engine/Time.h"

namespace physicstest {
namespace {

using physics::BodyType;

class CollisionTest : public PhysicsTest {};

struct GroundCase {
    const char* name;
    bool edge;  // a three-point edge whose middle point is right under the ball (two segments touch it)
};

class FallingCircle : public CollisionTest, public ::testing::WithParamInterface<GroundCase> {};

// Both grounds have their top at y 0.5, the box because it is 1 high around the origin, so the
// same numbers hold for either. The edge also checks that touching two segments of one collider is
// reported as one collision.
TEST_P(FallingCircle, BouncesOffStaticGroundAndReportsOneCollisionStart) {
    auto& ground = Make("Ground", {0, 0});
    if (GetParam().edge) {
        auto& edge = ground.AddComponent<physics::EdgeCollider2D>();
        edge.SetPoints({{-2, 0.5f}, {0, 0.5f}, {2, 0.5f}});
    } else {
        Box(ground, {4, 1});
    }
    auto& ball = Make("Ball", {0, 3});
    auto& body = Body(ball, BodyType::Dynamic);
    Circle(ball, 0.5f).SetBounciness(0.6f);

    // Fall, bounce, and stop at the top of the first bounce.
    bool bounced = false;
    for (int i = 0; i < 300; ++i) {
        Step();
        if (!bounced && body.Velocity().y > 0) bounced = true;
        if (bounced && body.Velocity().y <= 0) break;
    }
    ASSERT_TRUE(bounced);
    // The ball touches with its centre at 1.0 after falling 2 units. With a bounciness of 0.6 it
    // regains 0.36 of that height, about 0.72, so the top is near 1.7.
    EXPECT_GT(ball.Position().y, 1.2f) << "the ball rose again, and its scene object with it";
    EXPECT_FLOAT_EQ(ball.Position().y, body.Position().y);

    ASSERT_EQ(Seen(ball).collisions.size(), 1u);
    ASSERT_EQ(Seen(ground).collisions.size(), 1u);
    const engine::Contact& hit = Seen(ball).collisions[0];
    EXPECT_EQ(hit.other, &ground);
    EXPECT_EQ(hit.ownCollider, ball.GetComponent<physics::CircleCollider2D>());
    // Asked for by the base type, so this finds the box or the edge, whichever the case made.
    EXPECT_EQ(hit.otherCollider, ground.GetComponent<physics::Collider2D>());
    EXPECT_NEAR(hit.point.x, 0, 0.05f);
    EXPECT_NEAR(hit.point.y, 0.5f, 0.05f);
    EXPECT_NEAR(hit.normal.y, -1, 1e-3f) << "from the ball towards the ground";
    EXPECT_GT(hit.relativeVelocity.y, 5) << "the ground's velocity minus the falling ball's";

    // The same hit seen from the ground: the other object is the ball, and normal and relative
    // velocity change sign.
    const engine::Contact& felt = Seen(ground).collisions[0];
    EXPECT_EQ(felt.other, &ball);
    EXPECT_NEAR(felt.normal.y, 1, 1e-3f);
    EXPECT_LT(felt.relativeVelocity.y, -5);
}

INSTANTIATE_TEST_SUITE_P(Grounds, FallingCircle,
                         ::testing::Values(GroundCase{"box", false}, GroundCase{"edge", true}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(CollisionTest, VelocitySetInsideACollisionThrowsTheBodyUp) {
    // A digger: every hit throws it up at 5 units per second or more.
    auto& block = Make("Block", {0, 0});
    Box(block, {1, 1});
    auto& digger = Make("Digger", {0, 2});
    auto& body = Body(digger, BodyType::Dynamic);
    Circle(digger, 0.25f);
    // Runs during the step. A falling digger has a negative y velocity, so the larger of it and 5
    // is 5; the sideways speed is kept.
    Seen(digger).onCollision = [&](Recorder&, const engine::Contact&) {
        const Vec2 v = body.Velocity();
        body.SetVelocity({v.x, std::max(v.y, 5.0f)});
    };

    int steps = 0;
    // Stops at the first hit, so the velocity read below is the one the callback set, with no
    // later step of gravity taken off.
    while (Seen(digger).collisions.empty() && steps++ < 200)
        Step();
    ASSERT_EQ(Seen(digger).collisions.size(), 1u);
    EXPECT_FLOAT_EQ(body.Velocity().y, 5);
    float highest = digger.Position().y;
    // Forty steps are 0.8 seconds, longer than the half second or so the rise takes, so the
    // highest point is reached within them.
    for (int i = 0; i < 40; ++i) {
        Step();
        highest = std::max(highest, digger.Position().y);
    }
    // From the top of the block (0.75 for its centre), 5 units per second lift it about 1.27.
    EXPECT_GT(highest, 1.8f);
}

TEST_F(CollisionTest, VelocityAndAngularVelocityMoveTheSceneObjectInWorldUnitsAndDegrees) {
    auto& puck = Make("Puck", {0, 0});
    auto& body = Body(puck, BodyType::Dynamic);
    Circle(puck, 0.5f);
    // Without gravity and angular drag both speeds stay constant, so one second gives exactly 1
    // unit and 90 degrees.
    body.SetGravityScale(0);
    body.SetAngularDrag(0);
    body.SetVelocity({1, 0});
    body.SetAngularVelocity(90);
    Step(50);  // one second
    EXPECT_NEAR(puck.Position().x, 1, 1e-3f);
    EXPECT_NEAR(puck.Position().y, 0, 1e-6f);
    EXPECT_NEAR(puck.Rotation(), 90, 0.05f);
    EXPECT_NEAR(body.Velocity().x, 1, 1e-5f);
    EXPECT_NEAR(body.AngularVelocity(), 90, 1e-3f);
}

TEST_F(CollisionTest, CodeMovesOfADynamicBodyTakeEffectAndKeepItsVelocity) {
    auto& ball = Make("Ball", {0, 0});
    auto& body = Body(ball, BodyType::Dynamic);
    Circle(ball, 0.5f);
    body.SetGravityScale(0);
    body.SetVelocity({2, 0});
    Step();
    // Moves the scene object and not the body. The next step must start from here instead of
    // writing the body's old position back.
    ball.SetPosition(engine::Vec3{10, 5, 3});
    ball.SetRotation(30);
    Step();
    // The new position plus one step of the kept velocity: 2 units per second for 0.02 seconds
    // makes 10.04.
    EXPECT_NEAR(ball.Position().x, 10 + 2 * engine::Time::FixedDeltaTime, 1e-4f);
    EXPECT_NEAR(ball.Position().y, 5, 1e-5f);
    EXPECT_FLOAT_EQ(ball.Position().z, 3) << "depth is the scene's own";
    EXPECT_NEAR(ball.Rotation(), 30, 1e-3f);
    EXPECT_NEAR(body.Velocity().x, 2, 1e-5f);
}

TEST_F(CollisionTest, StaticBodiesIgnoreVelocityAndDisabledCollidersLetBodiesThrough) {
    auto& floor = Make("Floor", {0, 0});
    auto& floorBody = Body(floor, BodyType::Static);
    floorBody.SetVelocity({3, 3});
    EXPECT_EQ(floorBody.Velocity(), (Vec2{0, 0}));
    auto& floorBox = Box(floor, {4, 1});
    auto& ball = Make("Ball", {0, 2});
    Body(ball, BodyType::Dynamic);
    Circle(ball, 0.25f);
    // Disabled before the first step, so the ball never meets the floor. The floor reaches down to
    // -0.5, so a centre below -1 is clear of it.
    floorBox.enabled = false;
    Step(60);
    EXPECT_LT(ball.Position().y, -1) << "fell through the disabled floor";
    EXPECT_TRUE(Seen(ball).collisions.empty());
    EXPECT_EQ(floor.Position(), (engine::Vec3{0, 0, 0}));
}

TEST_F(CollisionTest, ABodyThatComesToRestLeavesItsSceneObjectExactlyWhereItSleeps) {
    auto& floor = Make("Floor", {0, 0});
    Box(floor, {4, 1});
    auto& ball = Make("Ball", {0.3f, 2});
    auto& body = Body(ball, BodyType::Dynamic);
    Circle(ball, 0.25f).SetBounciness(0.3f);
    int steps = 0;
    // The limit of 1000 steps is 20 seconds of world time and ends the loop if the ball never
    // sleeps, which the next check then reports.
    while (body.IsAwake() && steps++ < 1000)
        Step();
    ASSERT_FALSE(body.IsAwake()) << "the ball came to rest";
    // The step that put it to sleep moved it too.
    EXPECT_EQ(ball.Position().x, body.Position().x);
    // Compared exactly and not within a tolerance: an object left one step behind its body would
    // differ by a tiny amount.
    EXPECT_EQ(ball.Position().y, body.Position().y);
    Step(10);
    EXPECT_EQ(ball.Position().y, body.Position().y) << "and nothing moves it while it sleeps";
}

TEST_F(CollisionTest, TimeScaleZeroStopsTheWorld) {
    auto& ball = Make("Ball", {0, 2});
    Body(ball, BodyType::Dynamic);
    Circle(ball, 0.25f);
    // The scale is static state and not part of this world. Setting it back to 1 below serves the
    // second half, where the same number of frames must now move the ball.
    engine::Time::SetTimeScale(0);
    Frames(30);
    EXPECT_FLOAT_EQ(ball.Position().y, 2);
    engine::Time::SetTimeScale(1);
    Frames(30);
    EXPECT_LT(ball.Position().y, 2);
}

}  // namespace
}  // namespace physicstest
