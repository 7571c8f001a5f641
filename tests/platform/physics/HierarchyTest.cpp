#include <gtest/gtest.h>

#include "PhysicsTestSupport.h"

namespace physicstest {
namespace {

using physics::BodyType;

struct ColumnCase {
    const char* name;
    bool kinematicRoot;  // the column's root carries a kinematic body (its blocks join it)
};

// A column of three blocks under one root, as the dig column is built: moving, turning or
// scaling the root must carry every block's collider along.
class MovingParent : public PhysicsTest, public ::testing::WithParamInterface<ColumnCase> {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        root = &Make("Column", {0, 0});
        if (GetParam().kinematicRoot) Body(*root, BodyType::Kinematic);
        for (int i = 0; i < 3; ++i) {
            blocks[i] = &Make("Block" + std::to_string(i), {static_cast<float>(i), 0}, root);
            Box(*blocks[i], {1, 1});
        }
        probe = &Make("Probe", {-10, -10});
        Body(*probe, BodyType::Kinematic);
        Circle(*probe, 0.05f, true);
    }
    // Puts the trigger probe at `point` for one step and says which object it entered.
    engine::SceneObject* Probe(Vec2 point) {
        probe->SetPosition(engine::Vec3{-10, -10, 0});
        Step();
        const auto before = Seen(*probe).enters.size();
        probe->SetPosition(point);
        Step();
        if (Seen(*probe).enters.size() != before + 1) return nullptr;
        return Seen(*probe).enters.back().other;
    }

    engine::SceneObject* root = nullptr;
    engine::SceneObject* blocks[3] = {};
    engine::SceneObject* probe = nullptr;
};

TEST_P(MovingParent, MovesTurnsAndScalesTheChildrensColliders) {
    EXPECT_EQ(Probe({1, 0}), blocks[1]);

    root->SetPosition(engine::Vec3{0, 5, 0});
    EXPECT_EQ(Probe({1, 0}), nullptr) << "nothing left where the column was";
    EXPECT_EQ(Probe({2, 5}), blocks[2]);

    root->SetRotation(90);  // the row now stands upright: block i at (0, 5 + i)
    EXPECT_EQ(Probe({2, 5}), nullptr);
    EXPECT_EQ(Probe({0, 6}), blocks[1]);

    root->SetLocalScale({2, 2, 1});  // block i at (0, 5 + 2i), two units wide
    EXPECT_EQ(Probe({0.9f, 9}), blocks[2]);
    EXPECT_EQ(Probe({0, 7.9f}), blocks[1]);
    EXPECT_EQ(Probe({1.5f, 7}), nullptr) << "beside the scaled column";

    // The queries see the same placement.
    auto found = World().OverlapPoint({-0.9f, 7.5f}, false);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(&found[0]->Owner(), blocks[1]);
}

TEST_P(MovingParent, ABallFallsOntoTheMovedColumn) {
    root->SetPosition(engine::Vec3{-1, -2, 0});
    auto& ball = Make("Ball", {1, 1});
    Body(ball, BodyType::Dynamic);
    Circle(ball, 0.25f);
    Step(60);
    ASSERT_EQ(Seen(ball).collisions.size(), 1u);
    EXPECT_EQ(Seen(ball).collisions[0].other, blocks[2]);
    EXPECT_NEAR(ball.Position().y, -1.25f, 0.05f) << "resting on top of the moved block";
}

INSTANTIATE_TEST_SUITE_P(Columns, MovingParent,
                         ::testing::Values(ColumnCase{"StaticBlocks", false},
                                           ColumnCase{"KinematicRoot", true}),
                         [](const auto& param) { return std::string(param.param.name); });

class HierarchyTest : public PhysicsTest {};

TEST_F(HierarchyTest, ChildCollidersOfADynamicBodyFallWithIt) {
    auto& crate = Make("Crate", {0, 5});
    Body(crate, BodyType::Dynamic);
    auto& lid = Make("Lid", {0, 0.5f}, &crate);
    Box(lid, {1, 0.2f});
    EXPECT_EQ(World().BodyCount(), 1) << "the child's shape is part of the crate's body";
    Step(25);
    EXPECT_LT(crate.Position().y, 4.5f);
    auto found = World().OverlapPoint(lid.Position().XY());
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(&found[0]->Owner(), &lid);
}

TEST_F(HierarchyTest, ReparentingAColliderMovesItOntoTheNewParentsBody) {
    auto& cart = Make("Cart", {0, 0});
    auto& cartBody = Body(cart, BodyType::Kinematic);
    auto& loose = Make("Loose", {5, 0});
    Box(loose, {0.5f, 0.5f});
    Step();
    EXPECT_EQ(loose.GetComponent<physics::Collider2D>()->AttachedRigidbody(), nullptr);
    loose.SetParent(&cart);
    Step();
    EXPECT_EQ(loose.GetComponent<physics::Collider2D>()->AttachedRigidbody(), &cartBody);
    cartBody.SetVelocity({0, 1});
    Step(50);
    EXPECT_NEAR(loose.Position().y, 1, 1e-3f) << "carried by the cart's velocity";
    auto found = World().OverlapPoint({5, 1});
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(&found[0]->Owner(), &loose);
}

// A collider belongs to the nearest body at or above its object: a body that comes takes the
// colliders at and below its object, one that goes hands them to the next body up, and a body
// anywhere else changes nothing.
TEST_F(HierarchyTest, BodiesThatComeAndGoTakeAndHandBackTheCollidersBelowThem) {
    auto& cart = Make("Cart", {0, 0});
    auto& cartBody = Body(cart, BodyType::Kinematic);
    auto& seat = Make("Seat", {0, 1}, &cart);
    Box(seat, {1, 0.2f});
    auto& cushion = Make("Cushion", {0, 0.2f}, &seat);
    Box(cushion, {1, 0.1f});
    auto& loose = Make("Loose", {5, 0});
    Box(loose, {0.5f, 0.5f});
    const auto bodyOf = [](engine::SceneObject& o) {
        return o.GetComponent<physics::Collider2D>()->AttachedRigidbody();
    };
    Step();
    EXPECT_EQ(bodyOf(seat), &cartBody);
    EXPECT_EQ(bodyOf(cushion), &cartBody);
    EXPECT_EQ(bodyOf(loose), nullptr);

    auto& seatBody = Body(seat, BodyType::Kinematic);
    Step();
    EXPECT_EQ(bodyOf(seat), &seatBody);
    EXPECT_EQ(bodyOf(cushion), &seatBody) << "below the new body";
    EXPECT_EQ(bodyOf(loose), nullptr);

    auto& elsewhere = Make("Elsewhere", {-5, 0});
    Body(elsewhere, BodyType::Kinematic);
    Box(elsewhere, {0.5f, 0.5f});
    Step();
    EXPECT_EQ(bodyOf(seat), &seatBody) << "a body beside it changes nothing";
    EXPECT_EQ(bodyOf(loose), nullptr);

    engine::Destroy(seatBody);
    engine::Engine::Instance().FlushDestroyed();
    Step();
    EXPECT_EQ(bodyOf(seat), &cartBody) << "handed back to the body above";
    EXPECT_EQ(bodyOf(cushion), &cartBody);
    cartBody.SetVelocity({0, 1});
    Step(50);
    auto found = World().OverlapPoint({0, 2.2f});
    ASSERT_EQ(found.size(), 1u) << "carried with the cart";
    EXPECT_EQ(&found[0]->Owner(), &cushion);

    engine::Destroy(cartBody);
    engine::Engine::Instance().FlushDestroyed();
    Step();
    EXPECT_EQ(bodyOf(seat), nullptr);
    EXPECT_EQ(bodyOf(cushion), nullptr);
}

}  // namespace
}  // namespace physicstest
