/*
 * Tests triggers on their own and inside a GameTriggerContainer, using test conditions and actions
 * that write each call into one shared journal. A raised event goes to the container, which runs
 * the triggers whose event matches; each of these asks its conditions in order and, if none
 * refuses, executes its actions. Comparing the journal with a list of strings therefore checks
 * both what ran and in which order. Adding or initialising also writes entries, so tests clear the
 * journal before the step they examine. Later tests change the container from inside a running
 * action, play a shipped sound trigger and check the helper functions.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "audio/SoundManager.h"
#include "framework/GameLocator.h"
#include "gameplay_framework/DataAssets.h"
#include "gameplay_framework/GameTrigger.h"
#include "gameplay_framework/GameTriggerContainer.h"
#include "gameplay_framework/GameTriggerUtils.h"
#include "platform/engine/Template.h"
#include "support/game/GameTest.h"

namespace {

// What the test kinds did, in order ("c1?" evaluated, "a2!" executed, "init c1", ...).
std::vector<std::string> journal;

class TestCondition : public TriggerCondition {
public:
    TestCondition(std::string n, bool r) : name(std::move(n)), result(r) {}
    std::string name;
    bool result;
    std::vector<int>* scratch = nullptr;  // must not be shared with the source of a copy

    // The base call stores the owner in `trigger`; without it the pointer would stay as it was.
    void Init(GameTrigger& owner) override {
        TriggerCondition::Init(owner);
        journal.push_back("init " + name);
    }
    bool Execute() override {
        journal.push_back(name + "?");
        return result;
    }
    void Destroy() override { journal.push_back("destroy " + name); }

protected:
    // First of two steps in copying a condition: every field is copied, including `scratch` and
    // the pointer to the source's trigger. CloneTo then corrects what must not be shared.
    std::unique_ptr<TriggerCondition> ShallowCopy() const override {
        return std::make_unique<TestCondition>(*this);
    }
    // The cast relies on `other` being the object that ShallowCopy has just made, and so of this
    // same type.
    void CloneTo(TriggerCondition& other) const override {
        static_cast<TestCondition&>(other).scratch = nullptr;  // the copy gets its own
    }
};

class TestAction : public TriggerAction {
public:
    explicit TestAction(std::string n) : name(std::move(n)) {}
    std::string name;

    void Init(GameTrigger& owner) override {
        TriggerAction::Init(owner);
        journal.push_back("init " + name);
    }
    void Execute() override { journal.push_back(name + "!"); }
    void Destroy() override { journal.push_back("destroy " + name); }
    // Actions are copied in one step, so the copy's `trigger` also names the source's owner until
    // Init runs.
    std::unique_ptr<TriggerAction> Clone() const override { return std::make_unique<TestAction>(*this); }
};

// An action that runs a step of the test, then reads its own fields (so that running on after
// being freed is caught by the address checker).
class StepAction : public TriggerAction {
public:
    StepAction(std::string n, std::function<void()> s) : name(std::move(n)), step(std::move(s)) {}
    std::string name;
    std::function<void()> step;

    // The entry is written after the step, so "step!" follows whatever the step itself has
    // recorded.
    void Execute() override {
        step();
        journal.push_back(name + "!");
    }
    // The copied function keeps the same captured references, so a copy inside a container acts on
    // the test's own variables, which have to outlive it.
    std::unique_ptr<TriggerAction> Clone() const override { return std::make_unique<StepAction>(*this); }
};

// An empty name produces an empty slot, and the bool beside it is then ignored. The trigger is
// returned before Init, so its parts have no owner yet.
std::unique_ptr<GameTrigger> MakeTrigger(const GameEventModel* evt,
                                         std::vector<std::pair<std::string, bool>> conditions,
                                         std::vector<std::string> actions) {
    auto trigger = std::make_unique<GameTrigger>();
    trigger->evt = evt;
    for (auto& [name, result] : conditions) {
        trigger->conditions.push_back(name.empty() ? nullptr : std::make_unique<TestCondition>(name, result));
    }
    for (auto& name : actions)
        trigger->actions.push_back(name.empty() ? nullptr : std::make_unique<TestAction>(name));
    return trigger;
}

class TriggerTest : public ::testing::Test {
protected:
    // The journal is global, so entries from an earlier test would otherwise be compared here.
    void SetUp() override { journal.clear(); }
    // Neither event is given any content; they differ by address, and that is what a raise
    // compares.
    GameEventModel hit, death;
};

TEST_F(TriggerTest, ConditionsAreEvaluatedLazilyAndEmptySlotsSkipped) {
    // c1 passes, the empty slot counts as no objection, and c2 refuses, which ends the run before
    // c3.
    auto stopped = MakeTrigger(&hit, {{"c1", true}, {"", false}, {"c2", false}, {"c3", true}}, {"a1"});
    stopped->DoTrigger();
    EXPECT_EQ(journal, (std::vector<std::string>{"c1?", "c2?"}));  // no action, c3 never asked

    journal.clear();
    auto runs = MakeTrigger(&hit, {{"c1", true}, {"", false}}, {"a1", "", "a2"});
    runs->DoTrigger();
    EXPECT_EQ(journal, (std::vector<std::string>{"c1?", "a1!", "a2!"}));

    journal.clear();
    auto unconditional = MakeTrigger(&hit, {}, {"a1"});
    unconditional->DoTrigger();
    // A trigger is not used up by running, so the second call executes its action again.
    unconditional->DoTrigger();
    EXPECT_EQ(journal, (std::vector<std::string>{"a1!", "a1!"}));
}

TEST_F(TriggerTest, InitAndDestroyVisitConditionsThenActionsSkippingEmptySlots) {
    auto trigger = MakeTrigger(&hit, {{"c1", true}, {"", true}}, {"", "a1"});
    // A leftover count, so that the reset to 0 by Init can be seen.
    trigger->conditionCounter = 5;
    trigger->Init();
    EXPECT_EQ(trigger->conditionCounter, 0);
    EXPECT_EQ(trigger->conditions[0]->trigger, trigger.get());
    EXPECT_EQ(trigger->actions[1]->trigger, trigger.get());
    trigger->Destroy();
    EXPECT_EQ(journal, (std::vector<std::string>{"init c1", "init a1", "destroy c1", "destroy a1"}));
}

TEST_F(TriggerTest, CloneCopiesIndependentlyOfTheSource) {
    auto source = MakeTrigger(&hit, {{"c1", true}, {"", true}}, {"a1", ""});
    source->name = "source";
    // Gives the parts an owner before the copy is made; otherwise the pointers to the source
    // checked further down would be null.
    source->Init();
    source->conditionCounter = 3;
    std::vector<int> sharedScratch;
    static_cast<TestCondition&>(*source->conditions[0]).scratch = &sharedScratch;

    auto copy = source->Clone();
    EXPECT_EQ(copy->name, "source");
    EXPECT_EQ(copy->evt, &hit);
    // Clone carries the counter over as it is; it is Init that sets it back to 0.
    EXPECT_EQ(copy->conditionCounter, 3);
    ASSERT_EQ(copy->conditions.size(), 2u);
    ASSERT_EQ(copy->actions.size(), 2u);
    EXPECT_EQ(copy->conditions[1], nullptr);
    EXPECT_EQ(copy->actions[1], nullptr);
    EXPECT_NE(copy->conditions[0].get(), source->conditions[0].get());
    EXPECT_NE(copy->actions[0].get(), source->actions[0].get());
    // CloneTo ran on the copy; the copies name the source until Init runs on the copy.
    auto& condition = static_cast<TestCondition&>(*copy->conditions[0]);
    EXPECT_EQ(condition.scratch, nullptr);
    EXPECT_EQ(condition.trigger, source.get());
    EXPECT_EQ(copy->actions[0]->trigger, source.get());
    copy->Init();
    // Init re-aims the copied parts at their new owner, and the source's own parts keep theirs.
    EXPECT_EQ(condition.trigger, copy.get());
    EXPECT_EQ(source->conditions[0]->trigger, source.get());

    // Changing the copy leaves the source as it was.
    condition.result = false;
    static_cast<TestAction&>(*copy->actions[0]).name = "changed";
    journal.clear();
    source->DoTrigger();
    EXPECT_EQ(journal, (std::vector<std::string>{"c1?", "a1!"}));
}

class ContainerTest : public TriggerTest {
protected:
    void SetUp() override {
        TriggerTest::SetUp();
        // One trigger on `hit` with one condition and one action, so each copy that runs adds
        // exactly "c?" and "a!".
        asset.gameTriggers.push_back(MakeTrigger(&hit, {{"c", true}}, {"a"}));
    }
    GameTriggerSO asset;
};

TEST_F(ContainerTest, AddingAnAssetTwiceGivesIndependentCopies) {
    GameTriggerContainer container;
    // Adding an asset clones its triggers and initialises the clones, which is why the asset's own
    // parts still have no owner afterwards.
    container.AddTrigger(asset);
    container.AddTrigger(asset);
    ASSERT_EQ(container.Triggers().size(), 2u);
    GameTrigger* first = container.Triggers()[0];
    GameTrigger* second = container.Triggers()[1];
    EXPECT_NE(first, second);
    EXPECT_NE(first, asset.gameTriggers[0].get());
    EXPECT_EQ(first->conditions[0]->trigger, first);                    // initialised as it was added
    EXPECT_EQ(asset.gameTriggers[0]->conditions[0]->trigger, nullptr);  // the asset is untouched

    journal.clear();
    // Removal destroys the copy, so `first` must not be used from here on.
    container.RemoveTrigger(*first);
    EXPECT_EQ(journal, (std::vector<std::string>{"destroy c", "destroy a"}));  // one copy only
    ASSERT_EQ(container.Triggers().size(), 1u);
    EXPECT_EQ(container.Triggers()[0], second);

    journal.clear();
    container.RaiseTrigger(&hit);
    EXPECT_EQ(journal, (std::vector<std::string>{"c?", "a!"}));
}

TEST_F(ContainerTest, InitAddsCopiesOfTheAuthoredAssets) {
    GameTriggerContainer one, two;
    // The same asset is listed twice on purpose: duplicates are not merged, and each container
    // gets two copies of its own.
    one.initTriggers = two.initTriggers = {&asset, &asset};
    one.Init();
    two.Init();
    ASSERT_EQ(one.Triggers().size(), 2u);
    journal.clear();
    one.Clear();  // destroys the first container's triggers only
    EXPECT_EQ(journal, (std::vector<std::string>{"destroy c", "destroy a", "destroy c", "destroy a"}));
    EXPECT_TRUE(one.Triggers().empty());
    journal.clear();
    two.RaiseTrigger(&hit);
    EXPECT_EQ(journal, (std::vector<std::string>{"c?", "a!", "c?", "a!"}));
}

TEST_F(ContainerTest, RaisingRunsMatchingTriggersInTheOrderAdded) {
    auto onDeath = MakeTrigger(&death, {}, {"death"});
    auto onNothing = MakeTrigger(nullptr, {}, {"none"});
    auto second = MakeTrigger(&hit, {}, {"second"});
    // Declared after the triggers that it refers to without owning them, so it goes out of scope
    // before they do.
    GameTriggerContainer container;
    container.AddTrigger(asset);
    container.AddTrigger(*onDeath);
    container.AddTrigger(*onNothing);
    container.AddTrigger(*second);
    EXPECT_EQ(container.Triggers()[1], onDeath.get());  // added by reference: the object itself

    journal.clear();
    container.RaiseTrigger(&hit);
    EXPECT_EQ(journal, (std::vector<std::string>{"c?", "a!", "second!"}));
    journal.clear();
    container.RaiseTrigger(nullptr);  // an empty event matches triggers without one
    EXPECT_EQ(journal, (std::vector<std::string>{"none!"}));
    journal.clear();
    // Has the same content as `hit` and still matches nothing, because events are compared by
    // address.
    GameEventModel unused;
    container.RaiseTrigger(&unused);
    EXPECT_TRUE(journal.empty());
    container.Clear();
}

// Actions are not meant to change the container that is being raised; when one does, the
// running trigger finishes on memory that is still there.
class RaiseChangeTest : public ContainerTest {
protected:
    // The asset's trigger with a first action that runs `step`, then "a".
    void StepFirst(std::function<void()> step) {
        // Changes the asset itself, so it has to be called before the asset is added; copies
        // already in a container would not get the step.
        auto& actions = asset.gameTriggers[0]->actions;
        actions.insert(actions.begin(), std::make_unique<StepAction>("step", std::move(step)));
    }
};

TEST_F(RaiseChangeTest, ATriggerRemovedByItsOwnActionFinishesItsRunAndIsFreedAfterTheRaise) {
    GameTriggerContainer container;
    // Index 0 is the trigger that is running at that moment.
    StepFirst([&] { container.RemoveTrigger(*container.Triggers()[0]); });
    auto later = MakeTrigger(&hit, {}, {"later"});
    container.AddTrigger(asset);
    container.AddTrigger(*later);
    journal.clear();
    container.RaiseTrigger(&hit);
    // Destroyed at once, its run goes on; the walk goes on with the list as it now is (the
    // removal moved "later" to the index already visited).
    EXPECT_EQ(journal, (std::vector<std::string>{"c?", "destroy c", "destroy a", "step!", "a!"}));
    ASSERT_EQ(container.Triggers().size(), 1u);
    journal.clear();
    // The second raise shows that "later" was passed over for one raise and not lost.
    container.RaiseTrigger(&hit);
    EXPECT_EQ(journal, (std::vector<std::string>{"later!"}));
    // `later` was declared after the container and is freed before it, so the container has to let
    // go of it first.
    container.Clear();
}

TEST_F(RaiseChangeTest, AContainerDestroyedByAnActionRunsNoFurtherTrigger) {
    // Held by a pointer so that an action can destroy it in the middle of a raise.
    auto container = std::make_unique<GameTriggerContainer>();
    StepFirst([&] { container.reset(); });
    container->AddTrigger(asset);
    container->AddTrigger(asset);  // a second copy, which must not run
    journal.clear();
    container->RaiseTrigger(&hit);
    EXPECT_EQ(container, nullptr);
    // Both copies are destroyed with the container, which gives two pairs of destroy entries. The
    // running one then finishes its actions, and no second "c?" appears. StepAction does not
    // record its own destruction.
    EXPECT_EQ(journal, (std::vector<std::string>{"c?", "destroy c", "destroy a", "destroy c", "destroy a",
                                                 "step!", "a!"}));
}

TEST_F(RaiseChangeTest, ANestedRaiseFreesNothingThatTheOuterRaiseStillRuns) {
    GameTriggerContainer container;
    // The outer run raises `death`, whose trigger clears the container under it.
    StepFirst([&] { container.RaiseTrigger(&death); });
    auto clearing = MakeTrigger(&death, {}, {});
    clearing->actions.push_back(std::make_unique<StepAction>("clear", [&] { container.Clear(); }));
    container.AddTrigger(asset);
    container.AddTrigger(*clearing);
    journal.clear();
    container.RaiseTrigger(&hit);
    // The inner run ends first, so "clear!" comes before "step!"; then the outer trigger goes on
    // to "a!".
    EXPECT_EQ(journal, (std::vector<std::string>{"c?", "destroy c", "destroy a", "clear!", "step!", "a!"}));
    EXPECT_TRUE(container.Triggers().empty());
}

TEST_F(ContainerTest, RemovingATriggerThatIsNotHeldChangesNothing) {
    // It listens to the same event as the held trigger, so the only thing that sets it apart is
    // that it was not added.
    auto stranger = MakeTrigger(&hit, {{"s", true}}, {});
    GameTriggerContainer container;
    container.AddTrigger(asset);
    journal.clear();
    container.RemoveTrigger(*stranger);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(container.Triggers().size(), 1u);
}

TEST_F(ContainerTest, ClearDestroysEveryTriggerOnce) {
    // Lives outside the block because the container refers to it without owning it; Clear calls
    // its Destroy but does not free it.
    auto shared = MakeTrigger(&hit, {}, {"s"});
    {
        GameTriggerContainer container;
        container.AddTrigger(asset);
        container.AddTrigger(*shared);
        journal.clear();
        container.Clear();
        EXPECT_EQ(journal, (std::vector<std::string>{"destroy c", "destroy a", "destroy s"}));
        EXPECT_TRUE(container.Triggers().empty());
        journal.clear();
    }  // an emptied container destroys nothing more when it goes
    EXPECT_TRUE(journal.empty());
}

class PlaySoundTest : public testsupport::GameTest {};

TEST_F(PlaySoundTest, TheShippedTriggerRequestsItsClipFromTheSoundManager) {
    // Provides the sound manager in which the requests are counted below.
    ASSERT_NE(engine::Instantiate(engine::Template::Get("templates/GameLocator.json")), nullptr);
    SoundManager& sounds = *GameLocator::Instance()->SoundManager;
    // Trigger and event have to come from the same registry: the trigger's link and `obtained` are
    // then one object, and the raise can match them by address.
    auto& registry = DataAssetRegistry::Shared();
    const auto& asset = registry.Load<GameTriggerSO>("data/triggers/ItemObtainedSound.json");
    const auto& obtained = registry.Load<GameEventModel>("data/triggers/events/OnItemObtained.json");
    const audio::AudioClipPtr chime = audio::AudioClip::Load("Sfx/merge");
    ASSERT_NE(chime, nullptr);

    GameTriggerContainer container;
    container.initTriggers = {&asset};
    container.Init();
    container.RaiseTrigger(&obtained);
    container.RaiseTrigger(&obtained);
    // A null event does not match a trigger that has one, so the count stays at the two requests
    // made before.
    container.RaiseTrigger(nullptr);
    EXPECT_EQ(sounds.PendingCount(chime), 2);

    // The copy shares the clip (a shallow copy); the asset's own action is left alone.
    auto& action = dynamic_cast<PlaySound&>(*container.Triggers()[0]->actions[0]);
    EXPECT_EQ(action.clip, chime);
    EXPECT_NE(&action, asset.gameTriggers[0]->actions[0].get());
}

TEST(GameTriggerUtilsTest, SelectorsSelectNothingAndComparisonsFollowTheOperation) {
    for (auto selector :
         {TargetSelectorEnum::Attacker, TargetSelectorEnum::Victim, TargetSelectorEnum::Player,
          TargetSelectorEnum::Wall, TargetSelectorEnum::LatestEnemyEntity, TargetSelectorEnum::None}) {
        EXPECT_EQ(GameTriggerUtils::GetTarget(selector), nullptr);
        // A key that belongs to no attribute set; the lookup has to return null for it with each
        // selector.
        AttributeKey key;
        EXPECT_EQ(GameTriggerUtils::GetValueFrom(key, selector), nullptr);
    }
    EXPECT_EQ(GameTriggerUtils::GetValue(ValueSelectorEnum::Score), 0);

    // The closest float above 1. Operation 2 has to tell it from 1, so equality is exact and
    // allows no tolerance.
    const float next = std::nextafter(1.0f, 2.0f);
    const struct {
        float left, right;
        // Kept as an int so that the table can also hold 5 and -1, which name no operation and
        // give false even for equal operands. Among the others, 0 is strict: 1 against 2 holds and
        // 2 against 2 does not.
        int operation;
        bool expected;
    } cases[] = {{1, 2, 0, true},     {2, 2, 0, false}, {2, 2, 1, true},  {1, 1, 2, true},
                 {1, next, 2, false}, {2, 2, 3, true},  {1, 2, 3, false}, {3, 2, 4, true},
                 {2, 2, 4, false},    {1, 1, 5, false}, {1, 1, -1, false}};
    for (auto& c : cases) {
        EXPECT_EQ(
            GameTriggerUtils::ValueOperation(c.left, c.right, static_cast<NumericOpeartion>(c.operation)),
            c.expected)
            << c.left << " op" << c.operation << " " << c.right;
    }
}

}  // namespace
