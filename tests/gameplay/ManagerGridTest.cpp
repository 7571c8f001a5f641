/*
 * Checks the rules for merging units on a grid, and the manager that applies them in the running
 * game. The rules are tested first on plain levels; the manager tests then start the game and wait
 * for its main state. Weapons and diggers follow the same grid rules, so Side puts the operations
 * of each grid behind one set of functions and the shared cases run on both. Such a case compares
 * the cells, the events raised and the merge sounds queued, since a correct grid alone does not
 * show that the rest of the game was told. The remaining tests cover currency, play time, cave
 * levels, and starting the game once and twice.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "audio/SoundManager.h"
#include "gameplay/GameMainManager.h"
#include "gameplay/GameSession.h"
#include "gameplay/MergeGrid.h"
#include "gameplay/ToolEntity.h"
#include "gameplay/WeaponEntity.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Rigidbody2D.h"
#include "ui/GameMainPanel.h"

namespace {

using AddResult = GameMainManager::AddResult;
using MergeResult = GameMainManager::MergeResult;

// ---- the grid rules on levels alone ----

TEST(MergeGridRules, FirstEmptyIsTheLowestFreeIndex) {
    // Value-initialised, so all 18 pointers start null, which stands for a free cell.
    std::array<const int*, 18> cells{};
    const int unit = 0;
    EXPECT_EQ(MergeGrid::FirstEmpty(cells), 0);
    // Cells 0 and 2 are taken, so the gap at 1 comes before the free cells from 3 on.
    cells[0] = cells[2] = &unit;
    EXPECT_EQ(MergeGrid::FirstEmpty(cells), 1);
    cells.fill(&unit);
    EXPECT_EQ(MergeGrid::FirstEmpty(cells), -1);
    cells[17] = nullptr;
    EXPECT_EQ(MergeGrid::FirstEmpty(cells), 17);
}

TEST(MergeGridRules, DecideCoversEveryPairOfCells) {
    constexpr int None = MergeGrid::NoUnit;
    struct Case {
        const char* what;
        int src, dest, srcLevel, destLevel, levelCount;
        MergeGrid::Outcome expected;
    };
    // Equal levels are not enough for a merge: two empty cells both read None and still swap. With
    // 8 levels the indices run from 0 to 7, so two units at 6 can become a 7, while two at 7 have
    // nowhere to go. The second case shows that an empty cell dropped on itself is a swap too, not
    // Same.
    const Case cases[] = {
        {"a unit onto its own cell", 4, 4, 2, 2, 8, MergeGrid::Outcome::Same},
        {"an empty cell onto itself", 4, 4, None, None, 8, MergeGrid::Outcome::Swap},
        {"two units of one level", 0, 1, 2, 2, 8, MergeGrid::Outcome::Merge},
        {"two units one below the top", 0, 1, 6, 6, 8, MergeGrid::Outcome::Merge},
        {"two units at the top of 8 levels", 0, 1, 7, 7, 8, MergeGrid::Outcome::OutOfLevel},
        {"two units past the top", 0, 1, 9, 9, 8, MergeGrid::Outcome::OutOfLevel},
        {"level 3 onto level 5", 0, 1, 3, 5, 8, MergeGrid::Outcome::Swap},
        {"a unit onto an empty cell", 0, 1, 3, None, 8, MergeGrid::Outcome::Swap},
        {"an empty cell onto a unit", 0, 1, None, 3, 8, MergeGrid::Outcome::Swap},
        {"an empty cell onto an empty cell", 0, 1, None, None, 8, MergeGrid::Outcome::Swap},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MergeGrid::Decide(c.src, c.dest, c.srcLevel, c.destLevel, c.levelCount), c.expected)
            << c.what;
    // The index is row * 6 + column, so column 0 of row 3 gives 18 and column 5 of row 2 gives 17,
    // the last cell. CellIndex does not check the range; IsCell does.
    EXPECT_EQ(MergeGrid::CellIndex(0, 3), 18) << "row 3 is past the grid";
    EXPECT_FALSE(MergeGrid::IsCell(18));
    EXPECT_EQ(MergeGrid::CellIndex(5, 2), 17);
}

// ---- the manager's grids in the running game ----

// One grid of the manager with what differs between the two, so each case runs on both.
struct Side {
    std::string name;
    // Levels are indices into the grid's table of infos, starting at 0.
    std::function<AddResult(int level)> add;
    // Cells are flat indices from 0 to 17 here, although the manager takes columns and rows.
    std::function<MergeResult(int src, int dest)> drop;
    std::function<bool(int cell)> levelUp;
    // Unlike `add`, this puts the unit into a chosen cell, which has to be empty.
    std::function<void(int cell, int level)> place;
    std::function<std::vector<int>()> levels;
    // Returned as the common base class so that both grids fit one signature; null for an empty
    // cell.
    std::function<engine::Component*(int cell)> unit;
    std::function<int()> unitCount;  // units in the scene
    int levelCount;
    GameEventType added, merged, moved;
};

class ManagerGridTest : public testsupport::GameSessionTest {
protected:
    void SetUp() override {
        GameSessionTest::SetUp();
        BootGame();
    }

    // The functions refer to the manager and the fixture, so a Side must not be kept beyond its
    // test.
    std::vector<Side> Sides() {
        auto& m = Mgr();
        // A flat cell is split as column = cell % 6 and row = cell / 6: cell 13 is column 1 of row
        // 2.
        return {
            {"weapons", [this, &m](int l) { return m.WeaponAdd(&WeaponLevels()[l]); },
             [&m](int s, int d) { return m.WeaponOperation(s % 6, s / 6, d % 6, d / 6); },
             [&m](int c) { return m.LevelUpWeapon(m.weapons[c]); },
             [this](int c, int l) { PlaceWeapon(c, l); }, [&m] { return Levels(m.weapons); },
             [&m](int c) -> engine::Component* { return m.weapons[c].Get(); },
             [] {
                 return static_cast<int>(engine::Engine::Instance().FindObjectsOfType<WeaponEntity>().size());
             },
             static_cast<int>(WeaponLevels().size()), GameEventType::OnWeaponAdded,
             GameEventType::OnWeaponMerge, GameEventType::OnWeaponMoved},
            {"tools", [this, &m](int l) { return m.ToolAdd(&ToolLevels()[l]); },
             [&m](int s, int d) { return m.ToolOperation(s % 6, s / 6, d % 6, d / 6); },
             [&m](int c) { return m.LevelUpTool(m.tools[c]); }, [this](int c, int l) { PlaceTool(c, l); },
             [&m] { return Levels(m.tools); }, [&m](int c) -> engine::Component* { return m.tools[c].Get(); },
             [] {
                 return static_cast<int>(engine::Engine::Instance().FindObjectsOfType<ToolEntity>().size());
             },
             static_cast<int>(ToolLevels().size()), GameEventType::OnToolAdded, GameEventType::OnToolMerge,
             GameEventType::OnToolMoved},
        };
    }

    // Merge sounds requested and not yet played (nothing runs a frame in between).
    int MergeSounds() {
        // Without clips both readings are -1 and their difference is 0, so a case that expects a
        // sound fails instead of passing unnoticed.
        const auto& clips = So().soundCatalogs.agMerge.clips;
        return clips.empty() ? -1 : GameLocator::Instance()->SoundManager->PendingCount(clips.front());
    }

    // Destruction takes effect with the next frame. Without that frame the cells could still hold
    // the old units when the next case places its own.
    void ClearGrid(const Side& side) {
        for (int c = 0; c < 18; ++c) {
            if (engine::Component* u = side.unit(c)) engine::Destroy(u->Owner());
        }
        Frames(1);
    }
};

TEST_F(ManagerGridTest, AddingFillsTheLowestEmptyCellUntilTheGridIsFull) {
    for (const Side& side : Sides()) {
        SCOPED_TRACE(side.name);
        ASSERT_EQ(side.levels(), std::vector<int>(18, -1)) << "a new game starts with empty grids";
        // Units in cells 0 and 2 leave a gap at 1, which tells "lowest empty cell" apart from
        // "after the last unit".
        side.place(0, 1);
        side.place(2, 1);
        // Made after the placing, whose own events would otherwise be counted.
        testsupport::EventCounter events;
        ASSERT_EQ(side.add(4), AddResult::Success);
        EXPECT_EQ(side.levels()[1], 4) << "cells 0 and 2 are taken, so cell 1";
        EXPECT_EQ(events[side.added], 1);
        EXPECT_EQ(events.Total(), 1);
        const std::any data = events.LastData(side.added);
        // std::any_cast needs the exact stored type and throws on another, so the event has to
        // carry the concrete entity pointer, not a base pointer. The check below compares plain
        // addresses and relies on the Component base lying at the start of both entity types.
        const auto* asEntity = side.name == "weapons"
                                   ? static_cast<const void*>(std::any_cast<WeaponEntity*>(data))
                                   : static_cast<const void*>(std::any_cast<ToolEntity*>(data));
        EXPECT_EQ(asEntity, side.unit(1)) << "the event carries the new unit";

        // Cells 0, 1 and 2 are taken, so 15 more units fill the grid.
        for (int i = 3; i < 18; ++i)
            ASSERT_EQ(side.add(0), AddResult::Success) << i;
        const int units = side.unitCount();
        events.Clear();
        EXPECT_EQ(side.add(0), AddResult::Full);
        EXPECT_EQ(events.Total(), 0) << "a full grid raises nothing";
        EXPECT_EQ(side.unitCount(), units) << "and creates no unit";
        ClearGrid(side);
    }
}

TEST_F(ManagerGridTest, DraggingOneCellOntoAnother) {
    // The highest level index. The cases name it once for both grids, which is why the two tables
    // must be equally long.
    const int top = static_cast<int>(WeaponLevels().size()) - 1;
    ASSERT_EQ(top, static_cast<int>(ToolLevels().size()) - 1) << "the cases below assume equal tables";
    struct Case {
        const char* what;
        std::map<int, int> before;  // cell -> level
        int src, dest;
        MergeResult result;
        std::map<int, int> after;  // the two cells afterwards (-1 empty)
        int merges, moves, sounds;
    };
    // A swap covers every drop that neither merges nor is refused, even one between two empty
    // cells, and it raises the moved event each time. In the merge case the level 2 unit from cell
    // 0 lands on the level 2 unit in cell 13, leaving cell 0 empty and level 3 in cell 13.
    const Case cases[] = {
        {"onto its own cell", {{0, 4}}, 0, 0, MergeResult::Same, {{0, 4}}, 0, 0, 0},
        {"level 3 onto level 5 swaps", {{0, 3}, {1, 5}}, 0, 1, MergeResult::Swap, {{0, 5}, {1, 3}}, 0, 1, 0},
        {"onto an empty cell moves", {{0, 2}}, 0, 7, MergeResult::Swap, {{0, -1}, {7, 2}}, 0, 1, 0},
        {"an empty cell onto a unit", {{4, 1}}, 3, 4, MergeResult::Swap, {{3, 1}, {4, -1}}, 0, 1, 0},
        {"empty onto empty still moves", {}, 3, 4, MergeResult::Swap, {{3, -1}, {4, -1}}, 0, 1, 0},
        {"two level-2 units merge",
         {{0, 2}, {13, 2}},
         0,
         13,
         MergeResult::Merge,
         {{0, -1}, {13, 3}},
         1,
         0,
         1},
        {"two top-level units stay",
         {{5, top}, {6, top}},
         5,
         6,
         MergeResult::OutOfLevel,
         {{5, top}, {6, top}},
         0,
         0,
         0},
    };
    for (const Side& side : Sides()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(side.name + ": " + c.what);
            for (auto [cell, level] : c.before)
                side.place(cell, level);
            // Remembered before the drop, because afterwards the cells no longer tell which unit
            // came from where.
            engine::Component* srcUnit = side.unit(c.src);
            engine::Component* destUnit = side.unit(c.dest);
            // Sounds from earlier cases may still be waiting, so only the growth counts.
            const int sounds = MergeSounds();
            const int units = side.unitCount();
            testsupport::EventCounter events;

            EXPECT_EQ(side.drop(c.src, c.dest), c.result);
            for (auto [cell, level] : c.after)
                EXPECT_EQ(side.levels()[cell], level) << "cell " << cell;
            EXPECT_EQ(events[side.merged], c.merges);
            EXPECT_EQ(events[side.moved], c.moves);
            EXPECT_EQ(events.Total(), c.merges + c.moves) << "nothing else is raised";
            EXPECT_EQ(MergeSounds() - sounds, c.sounds) << "the merge sound";
            // This also holds for empty cells, where the remembered pointer is null.
            if (c.result == MergeResult::Swap) {
                EXPECT_EQ(side.unit(c.dest), srcUnit) << "the units themselves change cells";
                EXPECT_EQ(side.unit(c.src), destUnit);
            }
            if (c.result == MergeResult::Merge) {
                EXPECT_EQ(side.unit(c.dest), destUnit) << "the target unit goes up a level";
                // The unit can still be read here because it is only marked until a frame runs.
                EXPECT_TRUE(srcUnit->Owner().IsDestroying()) << "the dragged unit goes";
                // The scene search already leaves out a unit that is marked for destruction.
                EXPECT_EQ(side.unitCount(), units - 1);
            } else {
                EXPECT_EQ(side.unitCount(), units);
            }
            ClearGrid(side);
        }
    }
}

TEST_F(ManagerGridTest, LevellingUpInPlace) {
    for (const Side& side : Sides()) {
        SCOPED_TRACE(side.name);
        const int top = side.levelCount - 1;
        side.place(3, 4);
        // The unit at the top level is the one that has to refuse.
        side.place(9, top);
        int sounds = MergeSounds();
        testsupport::EventCounter events;
        EXPECT_TRUE(side.levelUp(3));
        EXPECT_EQ(side.levels()[3], 5);
        EXPECT_EQ(events[side.merged], 1);
        EXPECT_EQ(events.Total(), 1);
        EXPECT_EQ(MergeSounds() - sounds, 1);

        events.Clear();
        // The event counter can be cleared but queued sounds cannot, so a new starting count is
        // taken.
        sounds = MergeSounds();
        EXPECT_FALSE(side.levelUp(9)) << "the top level has no next";
        EXPECT_EQ(side.levels()[9], top);
        EXPECT_EQ(events.Total(), 0);
        EXPECT_EQ(MergeSounds(), sounds);
        // The empty cell's handle goes to the manager as it is, which answers false.
        EXPECT_FALSE(side.levelUp(0)) << "an empty cell";
        ClearGrid(side);
    }
}

TEST_F(ManagerGridTest, AWeaponThatChangesLevelRestartsItsAttackTimer) {
    PlaceWeapon(0, 2);
    PlaceWeapon(1, 2);
    PlaceWeapon(2, 5);
    // Set by hand to something other than 0, so that the zeros below can only come from the level
    // change.
    Mgr().weapons[1]->attackTimer = 1.5f;
    Mgr().weapons[2]->attackTimer = 1.5f;
    // The arguments are source column and row, then target column and row: cell 0 is dropped on
    // cell 1.
    ASSERT_EQ(Mgr().WeaponOperation(0, 0, 1, 0), MergeResult::Merge);
    EXPECT_EQ(Mgr().weapons[1]->attackTimer, 0);
    // Levelling up in place has to reset the timer just as a merge does: the unit goes from level
    // 5 to 6.
    ASSERT_TRUE(Mgr().LevelUpWeapon(Mgr().weapons[2]));
    EXPECT_EQ(Mgr().weapons[2]->attackTimer, 0);
    EXPECT_EQ(Mgr().weapons[2]->info, &WeaponLevels()[6]) << "the table's own entry";
}

TEST_F(ManagerGridTest, CurrencyWritesAreCappedAndEachRaisesOneChange) {
    struct Case {
        int written, stored;
    };
    // Only the upper end is limited; -50 is stored as it is. The first case leaves 9,999,999
    // behind and the second writes the same number again, so the event is expected for each write,
    // even when the stored amount stays the same.
    const Case cases[] = {{10'000'000, 9'999'999},
                          {9'999'999, 9'999'999},
                          {INT_MAX, 9'999'999},
                          {123, 123},
                          {0, 0},
                          {-50, -50}};
    for (bool money : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE((money ? "money " : "stone ") + std::to_string(c.written));
            testsupport::EventCounter events;
            if (money) {
                // The overload with an argument writes, the one without reads.
                Mgr().Money(c.written);
                EXPECT_EQ(Mgr().Money(), c.stored);
            } else {
                Mgr().Stone(c.written);
                EXPECT_EQ(Mgr().Stone(), c.stored);
            }
            EXPECT_EQ(events[GameEventType::CurrencyChanged], 1);
            EXPECT_EQ(events.Total(), 1);
        }
    }
}

TEST_F(ManagerGridTest, PlayTimeReadsAsHoursMinutesSeconds) {
    struct Case {
        int seconds, h, m, s;
    };
    // 3725 is 3600 + 2 * 60 + 5, so 1:02:05. 90061 is 25 * 3600 + 61, which shows that hours run
    // on past 24 instead of wrapping into days.
    for (const Case& c : {Case{3725, 1, 2, 5}, Case{0, 0, 0, 0}, Case{59, 0, 0, 59}, Case{3600, 1, 0, 0},
                          Case{90061, 25, 1, 1}}) {
        Mgr().seconds = c.seconds;
        EXPECT_EQ(Mgr().PlayHour(), c.h) << c.seconds;
        EXPECT_EQ(Mgr().PlayMinute(), c.m) << c.seconds;
        EXPECT_EQ(Mgr().PlaySecond(), c.s) << c.seconds;
    }
}

TEST_F(ManagerGridTest, MobAndBossFollowTheCaveLevelClamped) {
    const auto& cave = *So().battleCaveDataSO;
    // The level is used directly as the index, so level 1 picks the second entry. Addresses are
    // compared, which means the manager must point into the table and not at a copy.
    Mgr().curCaveLevel = 1;
    EXPECT_EQ(Mgr().mobInfo(), &cave.mobInfoes[1]);
    EXPECT_EQ(Mgr().bossInfo(), &cave.bossInfoes[1]);
    Mgr().curCaveLevel = 10'000;
    EXPECT_EQ(Mgr().mobInfo(), &cave.mobInfoes.back()) << "far beyond the table: its last mob";
    EXPECT_EQ(Mgr().bossInfo(), &cave.bossInfoes.back());
}

// What StartGame leaves behind, seen at the frame in which the main game was entered.
TEST_F(ManagerGridTest, StartingTheGameSetsUpColumnDigCycleEventsPanelAndMusic) {
    GameMainManager& m = Mgr();
    // The column root is held by handle, so the raw pointer is taken once and checked before use.
    engine::SceneObject* root = m.digBlockRoot.Get();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->name, "digBlockRoot");
    ASSERT_NE(m.worldData, nullptr);
    EXPECT_EQ(root->Position(), m.worldData->blockSpawnPos);
    auto* body = root->GetComponent<physics::Rigidbody2D>();
    ASSERT_NE(body, nullptr) << "the blocks' colliders join one body on the column root";
    EXPECT_EQ(body->Type(), physics::BodyType::Kinematic);
    EXPECT_FALSE(root->KeepsAcrossLoads()) << "it belongs to the game scene";

    // Both states are registered with the machine and are the manager's own objects, yet none is
    // current.
    ASSERT_NE(m.stoneMachine, nullptr);
    EXPECT_EQ(m.stoneMachine->GetState("ReadyState"), m.readyState.get());
    EXPECT_EQ(m.stoneMachine->GetState("StartDig"), m.startDig.get());
    EXPECT_EQ(m.stoneMachine->CurState(), nullptr) << "the ready state waits for the first game tick";

    EXPECT_TRUE(GameMainPanel::IsShown());

    const auto& music = GameLocator::Instance()->SoundManager->BGMContexts();
    // Exactly one entry is allowed, so music requested before the game began must not be left in
    // the list.
    ASSERT_EQ(music.size(), 1u) << "earlier music requests are cleared";
    ASSERT_FALSE(So().soundCatalogs.agBGM.clips.empty());
    EXPECT_EQ(music[0].clip, So().soundCatalogs.agBGM.clips[0]);
    EXPECT_TRUE(music[0].loop);
    EXPECT_EQ(music[0].priority, 0);

    auto& bus = *GameLocator::Instance()->EventManager;
    // One listener for each kind of death. The counts are exact because every further listener
    // would handle the same death again.
    EXPECT_EQ(bus.GetEventHandler(GameEventType::OnEntityDeath).actions.size(), 1u);
    EXPECT_EQ(bus.GetEventHandler(GameEventType::OnDigBlockDeath).actions.size(), 1u);
}

TEST_F(ManagerGridTest, ASecondGameInTheRunListensOnceAndBuildsOneColumn) {
    // Leaves the main game and enters it again, so the setup runs a second time in the same
    // process.
    RestartGame();
    auto& bus = *GameLocator::Instance()->EventManager;
    EXPECT_EQ(bus.GetEventHandler(GameEventType::OnEntityDeath).actions.size(), 1u)
        << "a kill must not pay twice";
    EXPECT_EQ(bus.GetEventHandler(GameEventType::OnDigBlockDeath).actions.size(), 1u);
    // Objects marked for destruction stay until a frame has run, so the old column root gets that
    // frame before the count.
    Frames(1);
    int roots = 0;
    // Looks through all objects of the engine by name, since the manager's handle would show only
    // the current root.
    for (auto* o : engine::Engine::Instance().Objects())
        roots += o->name == "digBlockRoot" ? 1 : 0;
    EXPECT_EQ(roots, 1);
    // Takes both listeners off again, so the counts fall from 1 to 0.
    Mgr().UnregisterEvents();
    EXPECT_EQ(bus.GetEventHandler(GameEventType::OnEntityDeath).actions.size(), 0u);
    EXPECT_EQ(bus.GetEventHandler(GameEventType::OnDigBlockDeath).actions.size(), 0u);
}

TEST_F(ManagerGridTest, CellsOutsideTheGridChangeNothing) {
    PlaceWeapon(0, 1);
    testsupport::LogCapture log;
    testsupport::EventCounter events;
    // The source holds a unit and only the target, row 3, lies outside the grid.
    EXPECT_EQ(Mgr().WeaponOperation(0, 0, 0, 3), MergeResult::Same);
    // Here the source is outside, at column -1.
    EXPECT_EQ(Mgr().ToolOperation(-1, 0, 0, 0), MergeResult::Same);
    EXPECT_EQ(events.Total(), 0);
    // One error for each of the two refused calls. The result Same by itself could also mean a
    // unit dropped on its own cell.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 2);
    EXPECT_EQ(Levels(Mgr().weapons)[0], 1);
}

}  // namespace
