/*
 * Drives the cave achievements of the locator template end to end. AfterAchievementLoaded makes
 * the conditions listen and check the current level once; after that, each raised OnCaveChanged
 * makes the unfinished ones check again. A condition that is met marks itself achieved, raises
 * OnAchievementCompleted and stops listening, and the manager's handler logs the line that the
 * tests read back. Most tests therefore set the level first, then load, then beat bosses. The last
 * two cover progress and cloning on conditions built directly.
 */
#include <gtest/gtest.h>

#include "framework/EventManager.h"
#include "framework/GameLocator.h"
#include "gameplay/GameMainManager.h"
#include "gameplay_framework/AchievementManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Template.h"
#include "support/game/GameTest.h"

namespace {

using testsupport::LogCapture;

// The shipped locator, with its six achievements (cave levels 1, 3, 5, 7, 10 and 20).
class AchievementFlowTest : public testsupport::GameTest {
protected:
    // The base set-up comes first because the template is instantiated into the engine it
    // prepares. Instance() is read after the instantiation that creates the locator, and the fatal
    // assertion leaves SetUp before a null locator could be stored and used.
    void SetUp() override {
        GameTest::SetUp();
        ASSERT_NE(engine::Instantiate(engine::Template::Get("templates/GameLocator.json")), nullptr);
        locator = GameLocator::Instance();
    }
    // Returns a reference, so a test can also write the level without any event being raised.
    int& CaveLevel() { return locator->GameMainManager->curCaveLevel; }
    // What the battle does when a boss is beaten.
    void BeatBoss() {
        // The level goes up before the event, because the conditions read it during the delivery.
        // Raised first, a step from 6 to 7 would still be checked as 6.
        ++CaveLevel();
        locator->EventManager->RaiseEvent(GameEventType::OnCaveChanged);
    }
    // Keeps the order of the lines and drops their levels, so one comparison covers which
    // conditions ran, in what order, and what followed each.
    static std::vector<std::string> Texts(const LogCapture& log) {
        std::vector<std::string> texts;
        for (auto& line : log.Lines())
            texts.push_back(line.text);
        return texts;
    }

    GameLocator* locator = nullptr;
};

TEST_F(AchievementFlowTest, ALoadedLevelAtTheTargetCompletesAtTheStart) {
    CaveLevel() = 7;  // as the profile load leaves it, without an event
    LogCapture log;
    locator->AchievementManager->AfterAchievementLoaded();
    // All six conditions log a check in item order, and a completion line follows where the target
    // is at most 7. The 7/7 line shows that reaching the target exactly is enough.
    EXPECT_EQ(Texts(log), (std::vector<std::string>{
                              "初入洞穴 检查关卡",
                              "完成任务：关卡到达(7/1)",  //
                              "深入洞穴 检查关卡",
                              "完成任务：关卡到达(7/3)",  //
                              "洞穴勇士 检查关卡",
                              "完成任务：关卡到达(7/5)",  //
                              "洞穴猎手 检查关卡",
                              "完成任务：关卡到达(7/7)",  //
                              "洞穴大师 检查关卡",
                              "洞穴之王 检查关卡",
                          }));
    for (auto& item : locator->AchievementManager->Items()) {
        // MaxValue is the target level here, so 1, 3, 5 and 7 are achieved while 10 and 20 are
        // not.
        EXPECT_EQ(item->logic->achieved, item->logic->MaxValue() <= 7);
        EXPECT_EQ(item->logic->owner, item.get());
        EXPECT_FALSE(item->achieved);  // the item's own flag is never set
        // The asset's condition is never switched on or changed.
        EXPECT_FALSE(item->so->logic->achieved);
        // Each item works on a logic object of its own that points back to it. If the asset's
        // logic were used directly, one run's progress would stay in the shared asset.
        EXPECT_EQ(item->so->logic->owner, nullptr);
    }

    // Completed conditions hear no more cave changes; the others check once per change.
    log.Clear();
    // The counter just gives three rounds; BeatBoss itself moves the level from 7 to 10.
    for (int level = 8; level <= 10; ++level)
        BeatBoss();
    EXPECT_EQ(log.Count("初入洞穴"), 0);
    EXPECT_EQ(log.Count("洞穴猎手"), 0);
    EXPECT_EQ(log.Count("洞穴大师 检查关卡"), 3);
    EXPECT_EQ(log.Count("洞穴之王 检查关卡"), 3);
    EXPECT_TRUE(log.Contains("完成任务：关卡到达(10/10)"));
    // Levels 8 and 9 complete nothing, so the line for 10/10 is the single completion in three
    // changes.
    EXPECT_EQ(log.Count("完成任务："), 1);
}

TEST_F(AchievementFlowTest, CompletionRemovesTheListenerDuringThatDelivery) {
    CaveLevel() = 6;
    locator->AchievementManager->AfterAchievementLoaded();
    // A listener registered after the achievements': it still runs in the delivery that
    // completes one of them (which removes that achievement's listener inside it).
    int laterCalls = 0;
    // The address of this variable identifies the listener; its value is not used.
    int key = 0;
    locator->EventManager->AddListener(GameEventType::OnCaveChanged,
                                       EventManager::PlainListener::Keyed(&key, [&] { ++laterCalls; }));
    LogCapture log;
    BeatBoss();  // 6 -> 7
    // Targets 1, 3 and 5 were met when loading at level 6, so three conditions are left to hear
    // the change.
    EXPECT_EQ(Texts(log), (std::vector<std::string>{"洞穴猎手 检查关卡", "完成任务：关卡到达(7/7)",
                                                    "洞穴大师 检查关卡", "洞穴之王 检查关卡"}));
    // Exactly one call: removing an earlier listener in mid-delivery neither skips the ones behind
    // it nor runs them twice.
    EXPECT_EQ(laterCalls, 1);

    log.Clear();
    BeatBoss();
    EXPECT_EQ(log.Count("洞穴猎手"), 0);
    // Targets 10 and 20 are the two that still check at level 8.
    EXPECT_EQ(log.Count("检查关卡"), 2);
    EXPECT_EQ(laterCalls, 2);
}

TEST_F(AchievementFlowTest, EachAchievementCompletesOncePerRun) {
    LogCapture log;
    locator->AchievementManager->AfterAchievementLoaded();  // level 0 meets no target
    EXPECT_EQ(log.Count("完成任务："), 0);
    // Goes five levels past the highest target, so a condition that went on listening would
    // complete again and be counted.
    for (int i = 0; i < 25; ++i)
        BeatBoss();
    // The level rises by one at a time, so each target is met when the level equals it, as in
    // 10/10.
    for (int target : {1, 3, 5, 7, 10, 20}) {
        const std::string line =
            "完成任务：关卡到达(" + std::to_string(target) + "/" + std::to_string(target) + ")";
        EXPECT_EQ(log.Count(line), 1) << line;
    }
    // The total also rules out completions logged at another level, such as 4/3, which the loop
    // above would not find.
    EXPECT_EQ(log.Count("完成任务："), 6);
}

TEST_F(AchievementFlowTest, TheCompletionIsRaisedTheFirstTimeOnly) {
    std::vector<const AchievementItem*> completed;
    int key = 0;
    locator->EventManager->AddListener(
        GameEventType::OnAchievementCompleted,
        EventManager::ContextListener::Keyed(&key, [&](EventManager::EventContext& context) {
            // any_cast needs the exact stored type, a pointer to non-const AchievementItem;
            // another type would throw. The pointer becomes const when it is stored in the list.
            completed.push_back(std::any_cast<AchievementItem*>(context.data));
            EXPECT_NE(std::any_cast<AchievementLogic*>(context.sender), nullptr);
        }));
    const AchievementItem& first = *locator->AchievementManager->Items()[0];
    first.logic->SetAchieved();
    // The repeated call finds the condition already achieved and raises nothing, so the list below
    // holds the item once.
    first.logic->SetAchieved();
    EXPECT_EQ(completed, (std::vector<const AchievementItem*>{&first}));
    EXPECT_TRUE(first.logic->achieved);
}

TEST_F(AchievementFlowTest, AManagerThatGoesTakesItsListenersWithIt) {
    locator->AchievementManager->AfterAchievementLoaded();  // every condition listens
    engine::Destroy(locator->AchievementManager->Owner());
    // Carries out the pending destruction now, so that the manager is gone before the event is
    // raised.
    engine::Engine::Instance().FlushDestroyed();
    LogCapture log;
    // Level 30 is past every target, so a listener left behind would log a check and a completion.
    CaveLevel() = 30;
    locator->EventManager->RaiseEvent(GameEventType::OnCaveChanged);
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_TRUE(locator->EventManager->GetEventHandler(GameEventType::OnCaveChanged).actions2.empty());
    EXPECT_TRUE(
        locator->EventManager->GetEventHandler(GameEventType::OnAchievementCompleted).actions.empty());
}

TEST_F(AchievementFlowTest, OtherEventDataIsIgnoredByTheCompletionHandler) {
    LogCapture log;
    // The handler has to test the type of the data before using it: here it gets an int, and below
    // no data at all. Neither may throw or log.
    locator->EventManager->RaiseEvent(GameEventType::OnAchievementCompleted, 42);
    locator->EventManager->RaiseEvent(GameEventType::OnAchievementCompleted);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(AchievementFlowTest, ProgressIsAStepFromZeroToOne) {
    // There are no partial values: 3 of 5 gives 0, not 0.6. A target of 0 also gives 0, although
    // level 3 is above it. The text shows the real level without a limit, as in 12/5.
    const struct {
        int level;
        int target;
        float expected;
    } cases[] = {{3, 0, 0}, {3, 5, 0}, {5, 5, 1}, {12, 5, 1}};
    for (auto& c : cases) {
        ReachCave logic;
        logic.targetCave = c.target;
        CaveLevel() = c.level;
        EXPECT_FLOAT_EQ(logic.Progress(), c.expected) << c.level << "/" << c.target;
        EXPECT_EQ(logic.GetProgressText(),
                  "关卡到达(" + std::to_string(c.level) + "/" + std::to_string(c.target) + ")");
    }
}

TEST(AchievementLogicTest, CloneCopiesEveryFieldAndIsIndependent) {
    AchievementItem item;
    ReachCave source;
    source.targetCave = 4;
    // The owner is copied as a pointer, so the clone refers to the same item until someone sets
    // another.
    source.owner = &item;
    source.achieved = true;
    auto copy = source.Clone();
    // Casting to a reference throws if Clone returned anything but a ReachCave, for instance a
    // copy cut down to the base class.
    auto& reach = dynamic_cast<ReachCave&>(*copy);
    EXPECT_EQ(reach.targetCave, 4);
    EXPECT_EQ(reach.owner, &item);
    EXPECT_TRUE(reach.achieved);
    reach.targetCave = 9;
    reach.achieved = false;
    EXPECT_EQ(source.targetCave, 4);
    EXPECT_TRUE(source.achieved);
}

}  // namespace
