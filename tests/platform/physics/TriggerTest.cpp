#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "PhysicsTestSupport.h"

namespace physicstest {
namespace {

using physics::BodyType;

// What a code-moved kinematic body runs into. One of the two is a trigger: the mover, or the
// target when the target is (an area the mover walks into).
struct TargetCase {
    const char* name;
    std::optional<BodyType> body;  // none: a collider without a body (static)
    bool trigger;                  // the target is the trigger; the mover is solid
    bool movedByCode;              // the target too is moved by the code on every step
};

class CodeMovedTrigger : public PhysicsTest, public ::testing::WithParamInterface<TargetCase> {};

// A 0.5 wide trigger is moved 0.2 along x per step from x = -3 through a 1 wide target at the
// origin: they overlap while |x| < 0.75, that is on steps 12 to 18 (x = -0.6 ... 0.6).
constexpr int FirstInside = 12;
constexpr int LastInside = 18;
float SensorX(int step) {
    return -3.0f + 0.2f * static_cast<float>(step);
}

TEST_P(CodeMovedTrigger, ReportsEnterOnceAndStayOnEveryFollowingStep) {
    const TargetCase& param = GetParam();
    auto& target = Make("Target", {0, 0});
    if (param.body) Body(target, *param.body);
    Box(target, {1, 1}, param.trigger);
    if (param.movedByCode) {
        target.AddComponent<Mover>().path = [](int step) {
            return engine::Vec3{0, step % 2 ? 0.05f : -0.05f, 0};
        };
    }

    auto& sensor = Make("Sensor", {SensorX(0), 0});
    Body(sensor, BodyType::Kinematic);
    Box(sensor, {0.5f, 0.5f}, !param.trigger);
    sensor.AddComponent<Mover>().path = [](int step) { return engine::Vec3{SensorX(step), 0, 0}; };

    for (int step = 0; step <= 30; ++step) {
        Step();
        const int enters = step >= FirstInside ? 1 : 0;
        const int stays = std::clamp(step - FirstInside, 0, LastInside - FirstInside);
        SCOPED_TRACE("step " + std::to_string(step));
        for (auto* side : {&sensor, &target}) {
            ASSERT_EQ(static_cast<int>(Seen(*side).enters.size()), enters) << side->name;
            ASSERT_EQ(static_cast<int>(Seen(*side).stays.size()), stays) << side->name;
            EXPECT_TRUE(Seen(*side).collisions.empty()) << "a trigger never collides";
        }
    }
    EXPECT_EQ(Seen(sensor).enters[0].other, &target);
    EXPECT_EQ(Seen(target).enters[0].other, &sensor);
    EXPECT_EQ(Seen(sensor).stays.back().otherCollider, target.GetComponent<physics::Collider2D>());
    EXPECT_EQ(World().OverlappingTriggerPairs(), 0u) << "the pair left";
}

INSTANTIATE_TEST_SUITE_P(
    Targets, CodeMovedTrigger,
    ::testing::Values(TargetCase{"StaticCollider", std::nullopt, false, false},
                      TargetCase{"StaticTriggerArea", std::nullopt, true, false},
                      TargetCase{"StaticBody", BodyType::Static, false, false},
                      TargetCase{"CodeMovedStaticCollider", std::nullopt, false, true},
                      TargetCase{"CodeMovedKinematicSolid", BodyType::Kinematic, false, true},
                      TargetCase{"CodeMovedKinematicTriggerArea", BodyType::Kinematic, true, true},
                      TargetCase{"DynamicWithoutGravity", BodyType::Dynamic, false, false}),
    [](const auto& param) { return std::string(param.param.name); });

class TriggerTest : public PhysicsTest {};

TEST_F(TriggerTest, ATriggerMovedByItsVelocityReportsStaticShapes) {
    auto& wall = Make("Wall", {0, 0});
    Box(wall, {1, 1});
    auto& bullet = Make("Bullet", {-3, 0});
    auto& body = Body(bullet, BodyType::Kinematic);
    Circle(bullet, 0.1f, true);
    body.SetVelocity({10, 0});
    Step(60);
    EXPECT_GT(bullet.Position().x, 8) << "kinematic bodies keep their velocity";
    EXPECT_EQ(Seen(bullet).enters.size(), 1u);
    EXPECT_EQ(Seen(wall).enters.size(), 1u);
    // Inside for about 1.2 units at 0.2 per step: one stay each step after the enter.
    EXPECT_GE(Seen(bullet).stays.size(), 4u);
    EXPECT_LE(Seen(bullet).stays.size(), 7u);
}

TEST_F(TriggerTest, TwoTriggersNeverReportEachOther) {
    auto& area = Make("Area", {0, 0});
    Box(area, {2, 2}, true);
    auto& bullet = Make("Bullet", {0, 0});
    Body(bullet, BodyType::Kinematic);
    Circle(bullet, 0.1f, true);
    auto& other = Make("OtherBullet", {0.05f, 0});
    Body(other, BodyType::Kinematic);
    Circle(other, 0.1f, true);
    Step(3);
    for (auto* o : {&area, &bullet, &other})
        EXPECT_TRUE(Seen(*o).enters.empty()) << o->name;
    EXPECT_EQ(World().ContactCount(), 0) << "no pair is even considered";
}

TEST_F(TriggerTest, AContinuousTriggerReportsTheThinShapesItCrossedBetweenSteps) {
    // Two thin walls the bullet is never inside at a step, and a box beside its path.
    auto& far = Make("Far", {1.3f, 0});
    far.AddComponent<physics::EdgeCollider2D>().SetPoints({{0, -1}, {0, 1}});
    auto& near = Make("Near", {1.1f, 0});
    near.AddComponent<physics::EdgeCollider2D>().SetPoints({{0, -1}, {0, 1}});
    auto& beside = Make("Beside", {1.2f, 0.5f});
    Box(beside, {0.1f, 0.1f});
    auto& bullet = Make("Bullet", {0, 0});
    auto& body = Body(bullet, BodyType::Kinematic);
    body.SetContinuous(true);
    Circle(bullet, 0.02f, true);
    bullet.AddComponent<Mover>().path = [](int step) {
        return engine::Vec3{0.5f * static_cast<float>(step), 0, 0};
    };
    Step(6);
    ASSERT_EQ(Seen(bullet).enters.size(), 2u);
    EXPECT_EQ(Seen(bullet).enters[0].other, &near) << "nearest first";
    EXPECT_EQ(Seen(bullet).enters[1].other, &far);
    EXPECT_EQ(Seen(near).enters.size(), 1u);
    EXPECT_TRUE(Seen(beside).enters.empty());
    EXPECT_TRUE(Seen(bullet).stays.empty()) << "it is not inside either";

    // A jump (a move longer than a path could be) reports nothing on the way back.
    bullet.GetComponent<Mover>()->path = nullptr;
    bullet.SetPosition(engine::Vec3{-5, 0, 0});
    Step();
    EXPECT_EQ(Seen(bullet).enters.size(), 2u);
}

TEST_F(TriggerTest, ATriggerOnASolidKinematicBodyStillReportsStaticShapes) {
    // One body with a solid shape and a trigger child: Box2D would see the trigger only
    // against dynamic bodies.
    auto& mob = Make("Mob", {-3, 0});
    Body(mob, BodyType::Kinematic);
    Box(mob, {0.2f, 0.2f});
    auto& aura = Make("Aura", {0, 0}, &mob);
    Circle(aura, 0.5f, true);
    auto& wall = Make("Wall", {0, 0});
    Box(wall, {1, 1});
    Step();
    EXPECT_TRUE(Seen(aura).enters.empty()) << "not yet there; and never its own body";
    mob.SetPosition(engine::Vec3{-0.5f, 0, 0});
    Step();
    ASSERT_EQ(Seen(aura).enters.size(), 1u);
    EXPECT_EQ(Seen(aura).enters[0].other, &wall);
    EXPECT_EQ(Seen(mob).enters.size(), 1u) << "the body's object hears of its child's trigger";
    Step();
    EXPECT_EQ(Seen(aura).stays.size(), 1u);
}

TEST_F(TriggerTest, ABodyTurnedKinematicKeepsItsTriggerReportingStaticShapes) {
    // A solid shape and a trigger on one object: while the body is dynamic Box2D sees the
    // trigger against everything; once kinematic, the trigger needs a body of its own.
    auto& mob = Make("Mob", {-3, 0});
    auto& body = Body(mob, BodyType::Dynamic);
    body.SetGravityScale(0);
    Box(mob, {0.2f, 0.2f});
    Circle(mob, 0.5f, true);
    auto& wall = Make("Wall", {0, 0});
    Box(wall, {1, 1});
    Step();
    body.SetType(BodyType::Kinematic);
    Step();
    mob.SetPosition(engine::Vec3{-0.6f, 0, 0});
    Step();
    ASSERT_EQ(Recorder::From(Seen(mob).enters, &wall), 1);
    Step();
    EXPECT_EQ(Recorder::From(Seen(mob).stays, &wall), 1);
    EXPECT_TRUE(Seen(mob).collisions.empty()) << "kinematic and static solids do not collide";
}

TEST_F(TriggerTest, KeepsItsBookkeepingWhenShapesLeaveAreDisabledOrDie) {
    auto& area = Make("Area", {0, 0});
    Box(area, {2, 2}, true);
    auto& mob = Make("Mob", {0, 0});
    auto& mobBox = Box(mob, {0.5f, 0.5f});
    Body(mob, BodyType::Kinematic);
    Step(3);
    ASSERT_EQ(Seen(area).enters.size(), 1u);
    ASSERT_EQ(Seen(area).stays.size(), 2u);
    EXPECT_EQ(World().OverlappingTriggerPairs(), 1u);

    // Disabled: no more stays; enabled again: a fresh enter.
    mobBox.enabled = false;
    Step(2);
    EXPECT_EQ(World().OverlappingTriggerPairs(), 0u);
    EXPECT_EQ(Seen(area).stays.size(), 2u);
    mobBox.enabled = true;
    Step();
    EXPECT_EQ(Seen(area).enters.size(), 2u);

    // An inactive object counts as gone too.
    mob.SetActive(false);
    Step(2);
    EXPECT_EQ(World().OverlappingTriggerPairs(), 0u);
    mob.SetActive(true);
    Step();
    EXPECT_EQ(Seen(area).enters.size(), 3u);

    // Destroyed while inside: no stay after it and nothing left behind.
    const auto staysBefore = Seen(area).stays.size();
    engine::Destroy(mob);
    Frames(3);
    EXPECT_EQ(engine::Engine::Instance().FindObject("Mob"), nullptr);
    EXPECT_EQ(World().OverlappingTriggerPairs(), 0u);
    EXPECT_EQ(Seen(area).stays.size(), staysBefore);
    EXPECT_EQ(World().BodyCount(), 1) << "only the area's own body is left";

    // A newcomer at the same place enters as usual.
    // (It may take the freed object's address: count from here.)
    Seen(area).enters.clear();
    Seen(area).stays.clear();
    auto& next = Make("Next", {0.5f, 0});
    Circle(next, 0.2f);
    Step(2);
    EXPECT_EQ(Recorder::From(Seen(area).enters, &next), 1);
    EXPECT_EQ(Recorder::From(Seen(area).stays, &next), 1);
}

TEST_F(TriggerTest, SwitchingATriggerToSolidMakesTheShapeCollide) {
    auto& floor = Make("Floor", {0, 0});
    auto& box = Box(floor, {4, 1}, true);
    auto& ball = Make("Ball", {0, 1.5f});
    auto& body = Body(ball, BodyType::Dynamic);
    Circle(ball, 0.25f);
    Step(30);
    EXPECT_TRUE(Seen(ball).collisions.empty());
    EXPECT_EQ(Seen(ball).enters.size(), 1u) << "fell into the trigger";
    box.SetTrigger(false);
    ball.SetPosition(engine::Vec3{0, 1.5f, 0});
    body.SetVelocity({0, 0});
    Step(40);
    EXPECT_EQ(Seen(ball).collisions.size(), 1u);
    EXPECT_GT(ball.Position().y, 0.6f) << "rests on the floor";
}

}  // namespace
}  // namespace physicstest
