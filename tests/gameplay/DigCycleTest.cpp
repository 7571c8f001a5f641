#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "DigTestSupport.h"
#include "platform/engine/Random.h"

namespace digtest {
namespace {

using DigCycleTest = DigTest;

TEST_F(DigCycleTest, AFreshColumnIsSixFullRowsWithItsTopLeftAtTheSpawnPoint) {
    const WorldData& w = *mgr->worldData;
    // Twice: the second column replaces a first one that has scrolled away.
    for (int round = 0; round < 2; ++round) {
        EnterReady();
        ASSERT_TRUE(Ready());
        EXPECT_EQ(mgr->blockHeight, 6);
        EXPECT_EQ(mgr->digBlockRoot->Position(), w.blockSpawnPos) << round;
        const auto blocks = Blocks();
        ASSERT_EQ(blocks.size(), 36u) << round;
        std::map<std::pair<int, int>, int> cells;
        float left = 1e9f, top = -1e9f;
        for (DigBlockEntity* b : blocks) {
            const engine::Vec3 local = b->Owner().LocalPosition();
            const int column = static_cast<int>(std::floor(local.x / w.wunit));
            const int row = static_cast<int>(std::floor(-local.y / w.hunit));
            ++cells[{column, row}];
            EXPECT_EQ(local, w.GetBlockLocalPos(column, row));
            ASSERT_NE(b->info, nullptr);
            EXPECT_EQ(b->attributeSet.HP().BaseValue(), static_cast<float>(b->info->health));
            EXPECT_EQ(b->attributeSet.MaxHP().BaseValue(), static_cast<float>(b->info->health));
            auto* box = b->GetComponent<physics::BoxCollider2D>();
            ASSERT_NE(box, nullptr);
            EXPECT_FALSE(box->IsTrigger());
            EXPECT_EQ(box->Size(), (engine::Vec2{w.wunit, w.wunit}));
            const engine::Vec3 p = b->Owner().Position();
            left = std::min(left, p.x - w.wunit / 2);
            top = std::max(top, p.y + w.hunit / 2);
        }
        EXPECT_EQ(cells.size(), 36u) << "one block per cell";
        EXPECT_EQ(cells.begin()->first, (std::pair<int, int>{0, 0}));
        EXPECT_EQ(cells.rbegin()->first, (std::pair<int, int>{5, 5}));
        EXPECT_NEAR(left, w.blockSpawnPos.x, 1e-4);
        EXPECT_NEAR(top, w.blockSpawnPos.y, 1e-4);
        // Scroll the column away before the next round.
        mgr->digBlockRoot->SetPosition(w.blockSpawnPos + engine::Vec3{0, 5, 0});
        Frames(1);
    }
    // The first column's blocks are gone, not just hidden.
    int objects = 0;
    for (engine::SceneObject* o : engine::Engine::Instance().Objects())
        objects += o->GetComponent<DigBlockEntity>() ? 1 : 0;
    EXPECT_EQ(objects, 36);
}

TEST_F(DigCycleTest, DiggersDropWhenTheReadyWaitIsOverAndTheIndicatorIsOnOnlyMeanwhile) {
    Override().dig.autoDigTime = 3;
    PutTool(0, &ToolLevels()[0]);
    EnterReady();
    int frames = 0;
    while (!Digging() && frames < 400) {
        ASSERT_TRUE(ReadyIndicatorOn()) << "frame " << frames;
        ASSERT_TRUE(Diggers().empty()) << "frame " << frames;
        Frames(1);
        ++frames;
    }
    ASSERT_TRUE(Digging());
    // 3 s of 1/60 s frames (the sum of 180 frame times may land a hair either side of 3).
    EXPECT_GE(frames, 180);
    EXPECT_LE(frames, 181);
    EXPECT_FALSE(ReadyIndicatorOn());
    EXPECT_EQ(Diggers().size(), 1u);
    // Off for the whole dig, on again with the next column.
    for (frames = 0; Digging() && frames < 60 * 60; ++frames) {
        ASSERT_FALSE(ReadyIndicatorOn()) << "dig frame " << frames;
        Frames(1);
    }
    ASSERT_TRUE(Ready());
    EXPECT_TRUE(ReadyIndicatorOn());
}

TEST_F(DigCycleTest, EachToolDropsOneDiggerFromItsOwnCellWithItsLevelAndLaterChangesWaitForTheNextDig) {
    Override().dig.autoDigTime = 0.5f;
    const auto& levels = ToolLevels();
    const std::map<int, const ToolInfo*> grid{{0, &levels[0]}, {7, &levels[3]}, {17, &levels[2]}};
    for (auto& [cell, info] : grid)
        PutTool(cell, info);
    EnterReady();
    FramesUntil([&] { return Digging(); }, 100);
    ASSERT_TRUE(Digging());

    // Dropped in this frame's update: the physics has not moved them yet.
    auto diggers = Diggers();
    ASSERT_EQ(diggers.size(), 3u);
    std::map<int, const ToolInfo*> dropped;
    for (ToolDigEntity* d : diggers) {
        int cell = -1;
        for (int i = 0; i < 18; ++i)
            if (d->Owner().Position() == mgr->worldData->GetToolEntSpawnPos(i % 6, i / 6)) cell = i;
        ASSERT_GE(cell, 0) << "dropped from the centre of a tool cell";
        dropped[cell] = d->info;
        EXPECT_EQ(d->health, d->info->health);
        EXPECT_EQ(d->damage, std::max(d->info->damage, 1));
    }
    EXPECT_EQ(dropped, grid);

    // Buy, merge and move during the dig: the dig keeps the diggers it began with.
    PutTool(5, &levels[1]);
    engine::Destroy(mgr->tools[0]->Owner());
    mgr->tools[0].Reset();
    mgr->tools[7]->SetInfo(&levels[4]);
    std::swap(mgr->tools[17], mgr->tools[12]);
    const int limit = 60 * 120;
    int frames = 0;
    while (Digging() && frames++ < limit) {
        Frames(1);
        for (ToolDigEntity* d : Diggers())
            ASSERT_TRUE(d->info == &levels[0] || d->info == &levels[3] || d->info == &levels[2]);
        ASSERT_LE(engine::Engine::Instance().FindObjectsOfType<ToolDigEntity>().size(), 3u);
    }
    ASSERT_TRUE(Ready()) << "the dig ended";

    // The next dig counts the grid as it is now.
    FramesUntil([&] { return Digging(); }, 100);
    ASSERT_TRUE(Digging());
    std::map<int, const ToolInfo*> next;
    for (ToolDigEntity* d : Diggers())
        for (int i = 0; i < 18; ++i)
            if (d->Owner().Position() == mgr->worldData->GetToolEntSpawnPos(i % 6, i / 6)) next[i] = d->info;
    EXPECT_EQ(next, (std::map<int, const ToolInfo*>{{5, &levels[1]}, {7, &levels[4]}, {12, &levels[2]}}));
}

TEST_F(DigCycleTest, AnEmptyGridDigsNothingAndEndsAfterTheWaitAfterTheDig) {
    Override().dig.autoDigTime = 0.5f;
    Override().dig.waitAfterDigTime = 1;
    EnterReady();
    FramesUntil([&] { return Digging(); }, 100);
    ASSERT_TRUE(Digging());
    const int frames = FramesUntil([&] { return Ready(); }, 200);
    EXPECT_GE(frames, 59);
    EXPECT_LE(frames, 61);
    EXPECT_TRUE(Diggers().empty());
    EXPECT_EQ(mgr->digBlockRoot->Position(), mgr->worldData->blockSpawnPos) << "nothing scrolled";
}

TEST_F(DigCycleTest, TheColumnRisesAtTwiceTheDepthOfTheLowestDigger) {
    const WorldData& w = *mgr->worldData;
    Override().dig.autoDigTime = 0.1f;
    PutTool(3, &ToolLevels()[0]);
    PutTool(4, &ToolLevels()[0]);
    EnterReady();
    FramesUntil([&] { return Digging(); }, 20);
    ASSERT_TRUE(Digging());
    const float top = w.blockSpawnPos.y;
    // Hold the two diggers still, 1 and 0.5 below the top edge of the dig ground.
    const auto diggers = Diggers();
    ASSERT_EQ(diggers.size(), 2u);
    const float depths[] = {1.0f, 0.5f};
    for (int i = 0; i < 2; ++i) {
        diggers[i]->GetComponent<physics::Rigidbody2D>()->SetType(physics::BodyType::Kinematic);
        diggers[i]->GetComponent<physics::Rigidbody2D>()->SetVelocity({0, 0});
        diggers[i]->Owner().SetPosition({0, top - depths[i], 0});
    }
    StoneMachineStates::StartDig& dig = *mgr->startDig;
    float expected = top;
    for (int step = 0; step < 5; ++step) {
        dig.OnUpdate(0.1f);
        expected += 1.0f * 2 * 0.1f;
        EXPECT_NEAR(mgr->digBlockRoot->Position().y, expected, 1e-5) << step;
    }
    EXPECT_EQ(mgr->digBlockRoot->Position().x, w.blockSpawnPos.x);
    // Diggers above the top edge move nothing.
    for (ToolDigEntity* d : diggers)
        d->Owner().SetPosition({0, top + 0.5f, 0});
    const float before = mgr->digBlockRoot->Position().y;
    dig.OnUpdate(0.1f);
    EXPECT_EQ(mgr->digBlockRoot->Position().y, before);
    EXPECT_FALSE(Ready()) << "the dig waits for its diggers";
}

TEST_F(DigCycleTest, TheColumnGrowsTwoRowsWhenTheGroundsBottomPassesItsThirdRowFromTheBottom) {
    const WorldData& w = *mgr->worldData;
    Override().dig.autoDigTime = 0.1f;
    EnterReady();
    FramesUntil([&] { return Digging(); }, 20);
    ASSERT_TRUE(Digging());
    const engine::Vec3 spawn = w.blockSpawnPos;
    StoneMachineStates::StartDig& dig = *mgr->startDig;
    dig.OnUpdate(0);
    EXPECT_EQ(DepthShown(), 0.0) << "unscrolled";

    // Scroll the column up by hand, a little more each time, and let the state look.
    const float ground = w.blockHeight * 0.01f;
    int lastHeight = mgr->blockHeight;
    double lastDepth = 0;
    int growths = 0;
    for (float scroll = 0.05f; scroll < 8 * w.hunit; scroll += 0.05f) {
        mgr->digBlockRoot->SetPosition(spawn + engine::Vec3{0, scroll, 0});
        const float bottomLocal = -ground - scroll;
        const bool grows = bottomLocal < w.hunit * static_cast<float>(3 - lastHeight) - w.hunit * 0.5f;
        dig.OnUpdate(0);
        ASSERT_EQ(mgr->blockHeight, lastHeight + (grows ? 2 : 0)) << scroll;
        growths += grows ? 1 : 0;
        lastHeight = mgr->blockHeight;
        // The rows carried wholly above the ground's top edge are gone: out of sight, out of play.
        int gone = 0;
        for (int row = 0; row < lastHeight; ++row)
            gone += w.hunit * static_cast<float>(row + 1) < scroll ? 1 : 0;
        ASSERT_EQ(Blocks().size(), static_cast<std::size_t>(6 * (lastHeight - gone))) << scroll;
        const double depth = DepthShown();
        EXPECT_GE(depth, lastDepth) << scroll;
        lastDepth = depth;
    }
    EXPECT_GE(growths, 3);
    EXPECT_GT(lastDepth, 0) << "the depth grows as the column scrolls";
    // The column always reaches below the ground's bottom edge, and the new rows continue it.
    int deepest = 0;
    for (DigBlockEntity* b : Blocks()) {
        const engine::Vec3 local = b->Owner().LocalPosition();
        const int row = static_cast<int>(std::floor(-local.y / w.hunit));
        const int column = static_cast<int>(std::floor(local.x / w.wunit));
        EXPECT_EQ(local, w.GetBlockLocalPos(column, row));
        deepest = std::max(deepest, row);
    }
    EXPECT_EQ(deepest, lastHeight - 1);
    const float columnBottom = mgr->digBlockRoot->Position().y - static_cast<float>(lastHeight) * w.hunit;
    EXPECT_LT(columnBottom, spawn.y - ground);
}

// A column built deep in one go keeps the rows below the diggers' reach as kinds only: as the
// column scrolls up they become blocks, each row once, in its own cells, so that the blocks
// always reach four rows below the ground's bottom edge (or the lowest digger) and no further.
TEST_F(DigCycleTest, RowsBuiltFarBelowTheGroundBecomeBlocksAsTheyComeWithinReach) {
    const WorldData& w = *mgr->worldData;
    Override().dig.autoDigTime = 0.1f;
    EnterReady();
    FramesUntil([&] { return Digging(); }, 20);
    ASSERT_TRUE(Digging());
    StoneMachineStates::StartDig& dig = *mgr->startDig;
    dig.OnUpdate(0);
    constexpr int Rows = 200;
    BuildBlockRows(*mgr, mgr->blockHeight, Rows - mgr->blockHeight);
    mgr->blockHeight = Rows;

    const engine::Vec3 spawn = w.blockSpawnPos;
    const float ground = w.blockHeight * 0.01f;
    for (float scroll = 0; scroll < 40 * w.hunit; scroll += 0.3f * w.hunit) {
        mgr->digBlockRoot->SetPosition(spawn + engine::Vec3{0, scroll, 0});
        dig.OnUpdate(0);
        // Where the reach ends in the column's frame (the update saw the same positions).
        float lowest = -ground - scroll;
        for (ToolDigEntity* digger : engine::Engine::Instance().FindObjectsOfType<ToolDigEntity>())
            lowest = std::min(lowest, digger->Owner().Position().y - spawn.y - scroll);
        const float reach = lowest - 4 * w.hunit;
        std::map<std::pair<int, int>, int> cells;
        int shallowest = Rows, deepest = -1;
        for (DigBlockEntity* b : Blocks()) {
            const engine::Vec3 local = b->Owner().LocalPosition();
            const int column = static_cast<int>(std::floor(local.x / w.wunit));
            const int row = static_cast<int>(std::floor(-local.y / w.hunit));
            ASSERT_EQ((++cells[{column, row}]), 1) << "one block per cell, scroll " << scroll;
            ASSERT_NE(b->info, nullptr);
            shallowest = std::min(shallowest, row);
            deepest = std::max(deepest, row);
        }
        ASSERT_GE(deepest, 0) << scroll;
        // Every row from the top one left to the deepest placed one is whole (nothing broke).
        EXPECT_EQ(cells.size(), static_cast<std::size_t>(6 * (deepest - shallowest + 1))) << scroll;
        EXPECT_GE(-w.hunit * static_cast<float>(deepest), reach - 1e-4f) << scroll;
        EXPECT_LT(-w.hunit * static_cast<float>(deepest + 1), reach + 1e-4f) << scroll;
        EXPECT_EQ(UnplacedBlockRows(*mgr), Rows - 1 - deepest) << scroll;
    }
    // The next column starts afresh: nothing waits from the old one.
    EnterReady();
    EXPECT_EQ(UnplacedBlockRows(*mgr), 0);
    EXPECT_EQ(Blocks().size(), 36u);
}

// Diggers of every tool cell, in the real physics with the shipped data and the dig ground of
// the main screen: whatever happens to them, the dig ends and the ready state comes back.
struct EndCase {
    const char* name;
    bool topLevel;
};
class DigAlwaysEndsTest : public DigTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(DigAlwaysEndsTest, EighteenDiggersWearOutAndTheReadyStateReturns) {
    const auto& levels = ToolLevels();
    const ToolInfo* level = GetParam().topLevel ? &levels.back() : &levels.front();
    for (int i = 0; i < 18; ++i)
        PutTool(i, level);
    EnterReady();
    FramesUntil([&] { return Digging(); }, 60 * 10);
    ASSERT_TRUE(Digging());
    ASSERT_EQ(Diggers().size(), 18u);
    const int strandedBefore = ToolDigEntity::StrandedCount();
    const int restingBefore = ToolDigEntity::RestingHitCount();
    const int brokenBefore = mgr->blocksBroken;
    const int stoneBefore = mgr->Stone();

    // Bounded so that a dig that never ends fails instead of hanging (10 game minutes).
    const int frames = FramesUntil([&] { return !Digging(); }, 60 * 600);
    ASSERT_TRUE(Ready()) << "still digging after " << frames << " frames with " << Diggers().size()
                         << " diggers left";
    EXPECT_TRUE(Diggers().empty());
    const int stranded = ToolDigEntity::StrandedCount() - strandedBefore;
    std::printf("[ dig ] %s: %.1f s, %d rows, %d blocks broken, %d of 18 diggers stranded, %d resting hits\n",
                GetParam().name, frames / 60.0, mgr->blockHeight, mgr->blocksBroken - brokenBefore, stranded,
                ToolDigEntity::RestingHitCount() - restingBefore);
    EXPECT_GT(mgr->blocksBroken, brokenBefore);
    EXPECT_GT(mgr->Stone(), stoneBefore);
    // The fresh column of the next cycle.
    EXPECT_EQ(Blocks().size(), 36u);
    EXPECT_EQ(mgr->digBlockRoot->Position(), mgr->worldData->blockSpawnPos);
}

INSTANTIATE_TEST_SUITE_P(ToolLevels, DigAlwaysEndsTest,
                         ::testing::Values(EndCase{"TopLevel", true}, EndCase{"LevelZero", false}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace digtest
