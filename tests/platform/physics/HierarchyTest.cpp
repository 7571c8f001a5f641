#include <gtest/gtest.h>

#include <optional>
#include <tuple>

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
    // The base SetUp comes first because it registers the physics components that the helpers add.
    void SetUp() override {
        PhysicsTest::SetUp();
        root = &Make("Column", {0, 0});
        if (GetParam().kinematicRoot) Body(*root, BodyType::Kinematic);
        for (int i = 0; i < 3; ++i) {
            // With a parent, Make sets the local position: the blocks sit edge to edge, block i
            // from i - 0.5 to i + 0.5.
            blocks[i] = &Make("Block" + std::to_string(i), {static_cast<float>(i), 0}, root);
            Box(*blocks[i], {1, 1});
        }
        probe = &Make("Probe", {-10, -10});
        Body(*probe, BodyType::Kinematic);
        Circle(*probe, 0.05f, true);
    }
    // Puts the trigger probe at `point` for one step and says which object it entered.
    engine::SceneObject* Probe(Vec2 point) {
        // Parking the probe for a step ends its last overlap; otherwise a second look at the same
        // block would be a stay and add no enter.
        probe->SetPosition(engine::Vec3{-10, -10, 0});
        Step();
        const auto before = Seen(*probe).enters.size();
        probe->SetPosition(point);
        Step();
        // Null means nothing was entered, but also that several objects were, so a point must lie
        // more than the probe's 0.05 radius from a neighbouring block.
        if (Seen(*probe).enters.size() != before + 1) return nullptr;
        return Seen(*probe).enters.back().other;
    }

    engine::SceneObject* root = nullptr;
    engine::SceneObject* blocks[3] = {};
    engine::SceneObject* probe = nullptr;
};

TEST_P(MovingParent, MovesTurnsAndScalesTheChildrensColliders) {
    // The block is expected even when the body belongs to the root: a contact names the object
    // that carries the collider.
    EXPECT_EQ(Probe({1, 0}), blocks[1]);

    root->SetPosition(engine::Vec3{0, 5, 0});
    EXPECT_EQ(Probe({1, 0}), nullptr) << "nothing left where the column was";
    EXPECT_EQ(Probe({2, 5}), blocks[2]);

    root->SetRotation(90);  // the row now stands upright: block i at (0, 5 + i)
    EXPECT_EQ(Probe({2, 5}), nullptr);
    EXPECT_EQ(Probe({0, 6}), blocks[1]);

    root->SetLocalScale({2, 2, 1});  // block i at (0, 5 + 2i), two units wide
    // Block 2 is centred at y = 5 + 2 * 2 = 9 and reaches x = 1; unscaled it would end at 0.5 and
    // miss this point.
    EXPECT_EQ(Probe({0.9f, 9}), blocks[2]);
    EXPECT_EQ(Probe({0, 7.9f}), blocks[1]);
    EXPECT_EQ(Probe({1.5f, 7}), nullptr) << "beside the scaled column";

    // The queries see the same placement.
    auto found = World().OverlapPoint({-0.9f, 7.5f}, false);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(&found[0]->Owner(), blocks[1]);
}

TEST_P(MovingParent, ABallFallsOntoTheMovedColumn) {
    // Shifts block 2 to x = 1, right under the ball, with its top at -1.5; the ball's 0.25 radius
    // gives the resting height of -1.25.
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

// The world skips the colliders whose objects did not change since the last step, so every
// way of moving, turning, scaling, reparenting, deactivating or destroying a block or the
// column's root must still reach the block's collider, on a column that has stood still.
enum class Change {
    LocalPosition,
    Position,
    Translate,
    LocalRotation,
    Rotation,
    LocalScale,
    Parent,
    Inactive,
    Destroyed,
    ParentThenOldParentGone
};

void Apply(Change change, engine::SceneObject& o, engine::SceneObject& elsewhere) {
    switch (change) {
        case Change::LocalPosition:
            return o.SetLocalPosition(o.LocalPosition() + engine::Vec3{2, 0, 0});
        case Change::Position:
            return o.SetPosition(o.Position() + engine::Vec3{2, 2, 0});
        case Change::Translate:
            return o.Translate({2, 0, 0});
        case Change::LocalRotation:
            return o.SetLocalRotation(30);
        case Change::Rotation:
            return o.SetRotation(45);
        case Change::LocalScale:
            return o.SetLocalScale({3, 0.2f, 1});
        case Change::Parent:
            return o.SetParent(&elsewhere, false);
        case Change::Inactive:
            return o.SetActive(false);
        case Change::Destroyed:
            return engine::Destroy(o);
        case Change::ParentThenOldParentGone: {
            // The world must not look at the old parent again (it remembers it).
            engine::SceneObject* old = o.Parent();
            o.SetParent(&elsewhere, false);
            engine::Destroy(*old);
            return engine::Engine::Instance().FlushDestroyed();
        }
    }
}

struct ChangeCase {
    const char* name;
    Change change;
    bool onRoot;                 // made to the column's root, else to the block
    std::optional<Vec2> inside;  // a point the block now covers (none: it left the world)
    Vec2 left{1, 0};             // a point it covered before and no longer does

    friend void PrintTo(const ChangeCase& c, std::ostream* out) { *out << c.name; }
};

class ChangedBlock : public PhysicsTest,
                     public ::testing::WithParamInterface<std::tuple<ChangeCase, ColumnCase>> {};

TEST_P(ChangedBlock, TakesItsColliderAlong) {
    const auto& [change, column] = GetParam();
    // A unit block at (1, 0) under a root at the origin; another root at (10, 0).
    auto& root = Make("Column", {0, 0});
    if (column.kinematicRoot) Body(root, BodyType::Kinematic);
    auto& block = Make("Block", {1, 0}, &root);
    const engine::Handle<physics::Collider2D> collider = &Box(block, {1, 1});
    auto& elsewhere = Make("Elsewhere", {10, 0});
    // Where the world has the block's shapes (none once it is gone; the queries pass over
    // objects being destroyed, the step would not).
    const auto blockAt = [&](Vec2 point) {
        World().SyncTransforms();
        return collider && collider->OverlapPoint(point);
    };
    Step(3);
    ASSERT_TRUE(blockAt(change.left));

    Apply(change.change, change.onRoot ? root : block, elsewhere);
    for (int step = 0; step < 2; ++step) {  // the query's look, then the step's
        EXPECT_FALSE(blockAt(change.left)) << "left where it was, step " << step;
        if (change.inside) {
            EXPECT_TRUE(blockAt(*change.inside)) << "not where it went, step " << step;
        }
        Step();
    }
}

// Turned, the block no longer covers its corner at (1.45, 0.45) and reaches further along the
// axes (0.58 from its centre by 30 degrees, 0.7 by 45); the root turned by 30 degrees puts it at
// (0.87, 0.5), clear of (1.45, 0).
const ChangeCase Changes[] = {
    {"BlockLocalPosition", Change::LocalPosition, false, Vec2{3, 0}},
    {"BlockPosition", Change::Position, false, Vec2{3, 2}},
    {"BlockTranslate", Change::Translate, false, Vec2{3, 0}},
    {"BlockLocalRotation", Change::LocalRotation, false, Vec2{1.55f, 0}, Vec2{1.45f, 0.45f}},
    {"BlockRotation", Change::Rotation, false, Vec2{1.65f, 0}, Vec2{1.45f, 0.45f}},
    {"BlockLocalScale", Change::LocalScale, false, Vec2{2.4f, 0}, Vec2{1, 0.4f}},
    {"BlockParent", Change::Parent, false, Vec2{11, 0}},
    {"BlockInactive", Change::Inactive, false, std::nullopt},
    {"BlockDestroyed", Change::Destroyed, false, std::nullopt},
    {"BlockParentThenOldParentGone", Change::ParentThenOldParentGone, false, Vec2{11, 0}},
    {"RootLocalPosition", Change::LocalPosition, true, Vec2{3, 0}},
    {"RootPosition", Change::Position, true, Vec2{3, 2}},
    {"RootTranslate", Change::Translate, true, Vec2{3, 0}},
    {"RootLocalRotation", Change::LocalRotation, true, Vec2{0.87f, 0.5f}, Vec2{1.45f, 0}},
    {"RootLocalScale", Change::LocalScale, true, Vec2{3.4f, 0}, Vec2{1, 0.2f}},
    {"RootParent", Change::Parent, true, Vec2{11, 0}},
    {"RootInactive", Change::Inactive, true, std::nullopt},
    {"RootDestroyed", Change::Destroyed, true, std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Changes, ChangedBlock,
                         ::testing::Combine(::testing::ValuesIn(Changes),
                                            ::testing::Values(ColumnCase{"StaticBlocks", false},
                                                              ColumnCase{"KinematicRoot", true})),
                         [](const auto& param) {
                             return std::string(std::get<0>(param.param).name) +
                                    std::get<1>(param.param).name;
                         });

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
    // The crate has no collider of its own, so the lid is the single hit, found at its fallen
    // position.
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
    // Fifty steps at speed 1 make one unit, as a step lasts 0.02 seconds.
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
