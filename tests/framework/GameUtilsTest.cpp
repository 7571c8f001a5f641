/*
 * Checks the pause lock on game time, the viewport clipping and the list helpers. The pause tests
 * pass addresses as keys and read the effect from engine::Time: time stands still while at least
 * one key is held, and the scale last asked for applies once the last key is gone. This state
 * outlives a single test, so the fixture resets it afterwards. The viewport and list tests compare
 * returned values only.
 */
#include <gtest/gtest.h>

#include <vector>

#include "framework/GameUtils.h"
#include "platform/engine/Time.h"
#include "support/game/GameTest.h"

namespace {

class GameTimeLockTest : public ::testing::Test {
protected:
    // Holders go first, so that the scale of 1 can take effect, and the engine clock is reset
    // last. Without this a test that ends with scale 2 would hand it on to the next one.
    void TearDown() override {
        GameUtils::ResumeGameTime();
        GameUtils::SetTimeScale(1);
        engine::Time::Reset();
    }
    // The tests use only the addresses, as keys; the values play no part.
    int a = 0, b = 0;  // two holders
};

TEST_F(GameTimeLockTest, OneHolderCountsOnce) {
    GameUtils::PauseGameTime(&a);
    GameUtils::PauseGameTime(&a);
    EXPECT_EQ(engine::Time::TimeScale(), 0);
    // One resume undoes two pauses by the same key, so holders behave as a set and not as a
    // counter.
    GameUtils::ResumeGameTime(&a);
    EXPECT_EQ(engine::Time::TimeScale(), 1);
    EXPECT_FALSE(GameUtils::IsGameTimePausing());
}

TEST_F(GameTimeLockTest, TimeRunsAgainOnlyWhenTheLastHolderLeaves) {
    GameUtils::PauseGameTime(&a);
    GameUtils::PauseGameTime(&b);
    GameUtils::ResumeGameTime(&a);
    EXPECT_EQ(engine::Time::TimeScale(), 0);
    GameUtils::ResumeGameTime(&b);
    EXPECT_EQ(engine::Time::TimeScale(), 1);
}

TEST_F(GameTimeLockTest, ScaleSetWhilePausedAppliesAfterTheLastResume) {
    GameUtils::PauseGameTime(&a);
    GameUtils::SetTimeScale(2);
    EXPECT_EQ(engine::Time::TimeScale(), 0);
    GameUtils::ResumeGameTime(&b);  // never paused: only re-applies
    EXPECT_EQ(engine::Time::TimeScale(), 0);
    GameUtils::ResumeGameTime(&a);
    EXPECT_EQ(engine::Time::TimeScale(), 2);
}

TEST_F(GameTimeLockTest, ResumeWithoutKeyReleasesEveryHolder) {
    GameUtils::PauseGameTime(&a);
    GameUtils::PauseGameTime(&b);
    // Called without a key, the resume drops both holders at once, although neither of them
    // released its own.
    GameUtils::ResumeGameTime();
    EXPECT_EQ(engine::Time::TimeScale(), 1);
}

struct ViewportCase {
    int width, height;
    engine::Rect expected;
};

class ViewportTest : public ::testing::TestWithParam<ViewportCase> {};

TEST_P(ViewportTest, KeepsTheDesignAspectRatio) {
    const auto& c = GetParam();
    const engine::Rect r = GameUtils::ClipRect({0, 0, 1, 1}, c.width, c.height);
    EXPECT_NEAR(r.x, c.expected.x, 1e-6);
    EXPECT_NEAR(r.y, c.expected.y, 1e-6);
    EXPECT_NEAR(r.width, c.expected.width, 1e-6);
    EXPECT_NEAR(r.height, c.expected.height, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Screens, ViewportTest,
                         ::testing::Values(ViewportCase{1080, 1920, {0.0002499f, 0, 0.9995003f, 1}},  // wider
                                           ViewportCase{
                                               1080, 2340, {0, 0.0895385f, 1, 0.8209231f}},  // narrower
                                           ViewportCase{750, 1334, {0, 0.0000003f, 1, 0.9999994f}}));

TEST(ViewportRule, IsRelativeToTheCurrentRectangle) {
    const engine::Rect once = GameUtils::ClipRect({0, 0, 1, 1}, 1080, 2340);
    // Feeding a result back in shrinks it again, so repeated calls do not settle. To get the same
    // viewport each time, start from the full rectangle.
    const engine::Rect twice = GameUtils::ClipRect(once, 1080, 2340);
    EXPECT_LT(twice.height, once.height);
}

TEST(ListHelpers, BoundsAndDefaults) {
    const std::vector<int> three{10, 20, 30};
    const std::vector<int> none;
    // GetInRange moves a bad index to the nearest end, while SafeGet gives the default value for
    // an index past the end. For an empty list both GetInRange and Roll fall back to the default,
    // here 0.
    EXPECT_EQ(GameUtils::GetInRange(three, -5), 10);
    EXPECT_EQ(GameUtils::GetInRange(three, 7), 30);
    EXPECT_EQ(GameUtils::GetInRange(three, 1), 20);
    EXPECT_EQ(GameUtils::GetInRange(none, 0), 0);
    EXPECT_EQ(GameUtils::SafeGet(three, 2), 30);
    EXPECT_EQ(GameUtils::SafeGet(three, 3), 0);
    EXPECT_THROW(GameUtils::SafeGet(three, -1), std::out_of_range) << "a negative index is a caller fault";
    EXPECT_EQ(GameUtils::Roll(none), 0);
    const std::vector<const char*> names{"x"};
    EXPECT_EQ(GameUtils::SafeGet(names, 1), nullptr) << "object lists yield the empty reference";
}

TEST(ListHelpers, RollReachesEveryElement) {
    engine::Random::Seed(7);
    const std::vector<int> three{1, 2, 3};
    // Slot 0 belongs to no element, so a count there would reveal a default value being returned.
    // With 300 draws over three elements about 100 each are expected, which makes 50 a loose
    // bound, and the fixed seed keeps the run repeatable.
    std::vector<int> seen(4, 0);
    for (int i = 0; i < 300; ++i)
        ++seen[GameUtils::Roll(three)];
    EXPECT_EQ(seen[0], 0);
    for (int v = 1; v <= 3; ++v)
        EXPECT_GT(seen[v], 50) << v;
}

}  // namespace
