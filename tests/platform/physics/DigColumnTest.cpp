#include <gtest/gtest.h>

#include <algorithm>

#include "PhysicsTestSupport.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"

namespace physicstest {
namespace {

using physics::BodyType;

// A block of the column with hit points; breaks (is destroyed) when they are used up.
class Block : public engine::Component {
public:
    int hp = 5;
};

// A digger as the dig cycle drives it: each touch of a live block throws it up, tilts it,
// damages the block and wears the digger; a worn-out digger is destroyed. Every report it gets
// is checked: none may come from, or reach, an object that is already being destroyed.
class Digger : public engine::Component {
public:
    void OnCollisionEnter(const engine::Contact& contact) override {
        if (Owner().IsDestroying() || contact.other->IsDestroying()) ++reportsOfTheDying;
        if (health <= 0) {
            engine::Destroy(Owner());
            return;
        }
        Block* block = contact.other->GetComponent<Block>();
        if (!block || block->hp <= 0) return;
        auto& body = *GetComponent<physics::Rigidbody2D>();
        const engine::Vec2 v = body.Velocity();
        body.SetVelocity({v.x, std::max(v.y, 5.0f)});
        Owner().SetRotation(Owner().Rotation() + static_cast<float>(health % 10) - 5);
        const int hit = std::min({damage, health, block->hp});
        block->hp -= hit;
        if (block->hp <= 0) engine::Destroy(block->Owner());
        health -= hit;
        if (health <= 0) engine::Destroy(Owner());
    }
    int health = 10;
    int damage = 3;
    static inline int reportsOfTheDying = 0;
};

// Scrolls the column up every frame, as the dig state does while the diggers sink.
class Scroller : public engine::Component {
public:
    void Update() override {
        const engine::Vec3 p = Owner().Position();
        Owner().SetPosition({p.x, p.y + 0.3f * engine::Time::DeltaTime(), p.z});
    }
};

struct DigCase {
    const char* name;
    bool kinematicRoot;  // the column's root carries a kinematic body (its blocks join it)
    float frameSeconds;  // long frames run several physics steps before the frame's end
};

class DigColumn : public PhysicsTest, public ::testing::WithParamInterface<DigCase> {
protected:
    static constexpr int Columns = 6;
    static constexpr int Rows = 12;
    static constexpr int Diggers = 18;

    void BuildColumn() {
        root = &engine::Engine::Instance().CreateObject("Column");
        root->SetPosition(engine::Vec3{-3, 0, 0});
        if (GetParam().kinematicRoot) Body(*root, BodyType::Kinematic);
        root->AddComponent<Scroller>();
        for (int row = 0; row < Rows; ++row) {
            for (int column = 0; column < Columns; ++column) {
                auto& block = engine::Engine::Instance().CreateObject("Block", root);
                block.SetLocalPosition(engine::Vec3{column + 0.5f, -row - 0.5f, 0});
                Box(block, {1, 1});
                block.AddComponent<Block>();
            }
        }
        for (float x : {-3.25f, 3.25f}) {
            auto& wall = engine::Engine::Instance().CreateObject("Wall");
            wall.SetPosition(engine::Vec3{x, -6, 0});
            Box(wall, {0.5f, 20});
        }
    }
    void DropDiggers() {
        for (int i = 0; i < Diggers; ++i) {
            auto& digger = engine::Engine::Instance().CreateObject("Digger");
            digger.SetPosition(engine::Vec3{-2.5f + i % Columns, 1.0f + 0.7f * (i / Columns), 0});
            auto& body = Body(digger, BodyType::Dynamic);
            Circle(digger, 0.3f).SetBounciness(0.5f);
            body.SetVelocity({static_cast<float>(i % 5) - 2.0f, 0});
            digger.AddComponent<Digger>();
        }
    }
    static int Count(const char* name) {
        int n = 0;
        for (auto* o : engine::Engine::Instance().Objects())
            n += o->name == name ? 1 : 0;
        return n;
    }

    engine::SceneObject* root = nullptr;
};

TEST_P(DigColumn, DiggersWearOutOnTheBlocksTheyBreakAndTakeTheirBodiesAlong) {
    Digger::reportsOfTheDying = 0;
    BuildColumn();
    DropDiggers();
    const int blocksBefore = Count("Block");
    for (int frame = 0; frame < 3000 && Count("Digger") > 0; ++frame)
        engine::Engine::Instance().Tick(GetParam().frameSeconds);

    EXPECT_EQ(Count("Digger"), 0) << "every digger wears out on the blocks";
    EXPECT_EQ(Digger::reportsOfTheDying, 0);
    const int blocksLeft = Count("Block");
    EXPECT_LT(blocksLeft, blocksBefore) << "the diggers broke blocks";
    // 18 diggers of 10 health break at most 180 hit points' worth: 36 blocks of 5.
    EXPECT_GE(blocksLeft, blocksBefore - 36);
    const int columnBodies = GetParam().kinematicRoot ? 1 : blocksLeft;
    EXPECT_EQ(World().BodyCount(), columnBodies + 2) << "no body outlives its object";
    EXPECT_EQ(World().ContactCount(), 0) << "nothing is left touching the column";
}

INSTANTIATE_TEST_SUITE_P(Columns, DigColumn,
                         ::testing::Values(DigCase{"StaticBlocks", false, 1.0f / 60},
                                           DigCase{"KinematicRoot", true, 1.0f / 60},
                                           DigCase{"StaticBlocksLongFrames", false, 0.07f},
                                           DigCase{"KinematicRootLongFrames", true, 0.07f}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace physicstest
