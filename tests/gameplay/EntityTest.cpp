/*
 * Checks an Entity's hit points and the movements it carries out on physics steps. Hit point tests
 * call the entity directly. Movement tests hand a MoveInfo to AddMoveInfo, advance the engine one
 * physics step at a time with StepFrame and then read the owner's position. A movement's delegate
 * returns the displacement for one step, so the distance covered tells how often it ran. The last
 * test checks the Ratio arithmetic without an engine.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "gameplay/Entity.h"
#include "gameplay/MoveInfo.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "support/TestSupport.h"
#include "support/game/GameTest.h"

namespace {

class EntityTest : public testsupport::GameTest {
protected:
    // MaxHP matters even to tests about damage, because negative damage heals up to it.
    Entity& MakeEntity(float maxHp, float hp) {
        auto& object = engine::Engine::Instance().CreateObject("entity");
        Entity& entity = object.AddComponent<Entity>();
        entity.attributeSet.MaxHP().SetBaseValue(maxHp);
        entity.attributeSet.HP().SetBaseValue(hp);
        return entity;
    }
    // One frame that runs exactly one physics step.
    static void StepFrame() { engine::Engine::Instance().Tick(engine::Time::FixedDeltaTime); }
};

TEST_F(EntityTest, DeathFollowsTheFinalHitPoints) {
    struct Case {
        float hp;
        bool dead;
    };
    // Death means HP <= 0. Comparisons with NaN are false, so turning the test round into "not
    // above 0" would make the last case dead.
    const Case cases[] = {
        {0.0f, true},
        {0.5f, false},
        {-2.0f, true},
        {std::numeric_limits<float>::quiet_NaN(), false},  // not a number is not dead
    };
    for (const Case& c : cases) {
        Entity& entity = MakeEntity(10, c.hp);
        EXPECT_EQ(entity.IsDead(), c.dead) << "HP " << c.hp;
    }
}

TEST_F(EntityTest, DamageLowersTheBaseHitPointsWithoutFloorAndHealsUpToTheCap) {
    struct Case {
        float hp;
        float damage;
        float after;
        bool dead;
    };
    // Third case: 3 - (-20) = 23, which the cap brings down to 10.
    const Case cases[] = {
        {3, 5, -2, true},     // below 0 is kept
        {3, 1, 2, false},     //
        {3, -20, 10, false},  // negative damage heals, capped by MaxHP
        {3, 0, 3, false},
    };
    for (const Case& c : cases) {
        Entity& entity = MakeEntity(10, c.hp);
        entity.TakeDamage(c.damage);
        EXPECT_FLOAT_EQ(entity.attributeSet.HP().BaseValue(), c.after) << c.hp << " - " << c.damage;
        EXPECT_EQ(entity.IsDead(), c.dead) << c.hp << " - " << c.damage;
    }
}

// A movement of duration D runs on every physics step up to and including the first step that
// begins with its elapsed time at D; its last application reads Ratio 1.
TEST_F(EntityTest, MovementRunsUntilTheStepThatBeginsAfterItsDuration) {
    struct Case {
        float duration;
        int applications;
    };
    // The elapsed time is looked at when a step begins. With a duration of two steps, the steps
    // begin at 0, 1 and 2 step lengths, which makes three applications; with 0 the first step is
    // also the last.
    const Case cases[] = {
        {0, 1},
        {engine::Time::FixedDeltaTime, 2},
        {2 * engine::Time::FixedDeltaTime, 3},
    };
    for (const Case& c : cases) {
        Entity& entity = MakeEntity(1, 1);
        std::vector<float> ratios;
        MoveInfo move(
            [&ratios](MoveInfo& info, float) {
                ratios.push_back(info.Ratio());
                return engine::Vec3{1, 0, 0};
            },
            engine::Space::World);
        move.duration = c.duration;
        entity.AddMoveInfo(std::move(move));
        // Six steps are more than the longest case needs, so a movement that failed to stop would
        // push x past the expected count.
        for (int i = 0; i < 6; ++i)
            StepFrame();
        EXPECT_FLOAT_EQ(entity.Owner().Position().x, static_cast<float>(c.applications)) << c.duration;
        ASSERT_EQ(static_cast<int>(ratios.size()), c.applications) << c.duration;
        EXPECT_FLOAT_EQ(ratios.back(), 1) << c.duration;
        engine::Destroy(entity.Owner());
    }
}

TEST_F(EntityTest, MovementsRunNewestFirstInTheirOwnAxes) {
    Entity& entity = MakeEntity(1, 1);
    // Both movements return {1, 0, 0}. Turned by 90 degrees, the one in Self space moves along
    // world y, so each leaves its mark on a different axis.
    entity.Owner().SetRotation(90);  // own x axis is world y
    std::vector<std::string> order;
    std::vector<Entity*> targets;
    auto add = [&](const std::string& name, engine::Space space, engine::Vec3 delta) {
        // `name` and `delta` are captured by value because they end with this call to `add`, while
        // the delegate runs later, in StepFrame.
        MoveInfo move(
            [&, name, delta](MoveInfo& info, float step) {
                EXPECT_FLOAT_EQ(step, engine::Time::FixedDeltaTime);
                order.push_back(name);
                // The delegate finds the entity it moves in info.target, though the test never
                // sets it.
                targets.push_back(info.target.Get());
                return delta;
            },
            space);
        entity.AddMoveInfo(std::move(move));
    };
    add("world", engine::Space::World, {1, 0, 0});
    add("self", engine::Space::Self, {1, 0, 0});
    StepFrame();
    EXPECT_EQ(order, (std::vector<std::string>{"self", "world"}));
    EXPECT_EQ(targets, (std::vector<Entity*>{&entity, &entity}));
    EXPECT_NEAR(entity.Owner().Position().x, 1, 1e-5);
    EXPECT_NEAR(entity.Owner().Position().y, 1, 1e-5);
}

TEST_F(EntityTest, AMovementAddedByADelegateStartsWithTheNextStep) {
    Entity& entity = MakeEntity(1, 1);
    int inner = 0;
    MoveInfo outer(
        [&](MoveInfo&, float) {
            MoveInfo added(
                [&inner](MoveInfo&, float) {
                    ++inner;
                    return engine::Vec3{};
                },
                engine::Space::World);
            // Called while the entity is working through its movements, so the list grows during
            // the walk. The new entry must neither disturb that walk nor run in it.
            entity.AddMoveInfo(std::move(added));
            return engine::Vec3{0, 1, 0};
        },
        engine::Space::World);
    // With duration 0 the outer movement runs once, so it adds a single inner one and y ends at 1.
    outer.duration = 0;
    entity.AddMoveInfo(std::move(outer));
    StepFrame();
    EXPECT_EQ(inner, 0);
    StepFrame();
    EXPECT_EQ(inner, 1);
    EXPECT_FLOAT_EQ(entity.Owner().Position().y, 1);
}

TEST(MoveInfoRatio, IsElapsedOverDurationAtMostOne) {
    struct Case {
        float elapsed, duration, ratio;
    };
    // 3 / 2 is capped at 1. A duration of 0 reads as finished, even at elapsed 0, where a plain
    // division would give NaN.
    const Case cases[] = {{0, 2, 0}, {1, 2, 0.5f}, {3, 2, 1}, {0.02f, 0, 1}, {0, 0, 1}};
    for (const Case& c : cases) {
        // Ratio needs only the two times, so the delegate can be null.
        MoveInfo info(nullptr, engine::Space::World);
        info.elapsedTime = c.elapsed;
        info.duration = c.duration;
        EXPECT_FLOAT_EQ(info.Ratio(), c.ratio) << c.elapsed << " / " << c.duration;
    }
}

}  // namespace
