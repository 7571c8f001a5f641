/*
 * Drives an area of effect by hand, without colliders: a test reports entities to the area, calls
 * its step, and compares the journal that the area's callbacks wrote. A step judges the reports
 * made since the step before it, so the order is report, step, expect: a newly reported entity
 * enters, and one that is not reported again leaves. All the fixture's callbacks append to one
 * shared journal, so tests concerned with entering and leaving take the tick callback away. One
 * test lets engine frames run the step instead.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "gameplay/AreaEffect.h"
#include "gameplay/Entity.h"
#include "platform/engine/Engine.h"
#include "support/game/GameTest.h"

namespace {

// An area whose callbacks write a journal; contacts are reported by calling the trigger-stay
// callback the way the physics layer does.
class AreaEffectTest : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        area = &engine::Engine::Instance().CreateObject("Area").AddComponent<AoEEntity>();
        // At 0.02 s a step, 100 s is 5000 steps, far more than a test here runs, so the area ends
        // only where a test shortens the duration.
        area->tick = 0.5f;
        area->duration = 100;
        area->onEntityEnter = [this](AoEEntity& a, Entity& e) {
            EXPECT_EQ(&a, area);
            journal.push_back("enter " + e.Owner().name);
        };
        area->onEntityLeave = [this](AoEEntity&, Entity& e) { journal.push_back("leave " + e.Owner().name); };
        area->onEntityTick = [this](AoEEntity&) { journal.push_back("tick"); };
        area->onDestroy = [this](AoEEntity& a) {
            EXPECT_TRUE(a.Owner().IsDestroying());  // destroyed first, then told
            journal.push_back("end");
        };
    }
    Entity& MakeEntity(const std::string& name) {
        return engine::Engine::Instance().CreateObject(name).AddComponent<Entity>();
    }
    // Hands over a contact with just `other` filled in. The callbacks run later, inside Step, so
    // several reports can be gathered for one step.
    void Report(Entity& entity) {
        engine::Contact contact;
        contact.other = &entity.Owner();
        area->OnTriggerStay(contact);
    }
    // Bypasses the engine's frame: engine time does not advance, and destroyed objects stay in
    // memory until a test flushes them.
    void Step() { area->Step(0.02f); }

    AoEEntity* area = nullptr;
    std::vector<std::string> journal;
};

TEST_F(AreaEffectTest, AnEntityThatStaysEntersOnceAndLeavesOnce) {
    area->onEntityTick = nullptr;
    Entity& mob = MakeEntity("mob");
    Report(mob);
    Step();
    EXPECT_EQ(journal, (std::vector<std::string>{"enter mob"}));
    for (int i = 0; i < 5; ++i) {
        // The stay has to be renewed before each step; without this report the next step would
        // journal a leave.
        Report(mob);
        Step();
    }
    EXPECT_EQ(journal.size(), 1u);
    ASSERT_EQ(area->CurrentEntities().size(), 1u);
    EXPECT_EQ(area->CurrentEntities()[0].Get(), &mob);
    Step();  // no longer reported
    EXPECT_EQ(journal, (std::vector<std::string>{"enter mob", "leave mob"}));
    EXPECT_TRUE(area->CurrentEntities().empty());
    Step();
    EXPECT_EQ(journal.size(), 2u);
}

TEST_F(AreaEffectTest, AnEntityReportedTwiceWhenItEntersGetsTwoEnterCallbacks) {
    Entity& mob = MakeEntity("mob");
    Report(mob);
    Report(mob);
    area->onEntityTick = nullptr;
    // Both reports reach the same step and are not merged, so code that filtered duplicates on
    // entering would change this result.
    Step();
    EXPECT_EQ(journal, (std::vector<std::string>{"enter mob", "enter mob"}));
}

TEST_F(AreaEffectTest, ExceptionsAndObjectsWithoutAnEntityAreIgnored) {
    area->onEntityTick = nullptr;
    Entity& mob = MakeEntity("mob");
    Entity& wall = MakeEntity("wall");
    auto& rock = engine::Engine::Instance().CreateObject("rock");
    area->AddException(wall);
    Report(mob);
    Report(wall);
    // Built by hand because Report needs an Entity, which the rock does not have.
    engine::Contact contact;
    contact.other = &rock;
    area->OnTriggerStay(contact);
    Step();
    EXPECT_EQ(journal, (std::vector<std::string>{"enter mob"}));
    EXPECT_EQ(area->CurrentEntities().size(), 1u);
}

TEST_F(AreaEffectTest, AnEntityMadeAnExceptionWhileInsideIsDroppedWithoutLeaving) {
    area->onEntityTick = nullptr;
    Entity& mob = MakeEntity("mob");
    Entity& slime = MakeEntity("slime");
    Entity& bat = MakeEntity("bat");
    Report(mob);
    Report(slime);
    Step();
    // The exception takes effect at once: the mob is gone from the current entities before another
    // step runs.
    area->AddException(mob);  // between steps
    ASSERT_EQ(area->CurrentEntities().size(), 1u);
    EXPECT_EQ(area->CurrentEntities()[0].Get(), &slime);
    // Nothing was reported, so the slime leaves; the mob was already dropped and adds no line.
    Step();
    EXPECT_EQ(journal, (std::vector<std::string>{"enter mob", "enter slime", "leave slime"}));

    // Inside a step: the mob's enter callback excepts the bat, reported after it.
    journal.clear();
    area->onEntityEnter = [this, &bat](AoEEntity& a, Entity& e) {
        journal.push_back("enter " + e.Owner().name);
        a.AddException(bat);
    };
    Entity& rat = MakeEntity("rat");
    // The rat has to be reported before the bat, so that its enter callback runs while the bat's
    // report is still waiting.
    Report(rat);
    Report(bat);
    Step();
    EXPECT_EQ(journal, (std::vector<std::string>{"enter rat"}));
    ASSERT_EQ(area->CurrentEntities().size(), 1u);
    EXPECT_EQ(area->CurrentEntities()[0].Get(), &rat);
}

TEST_F(AreaEffectTest, ACallbackThatReplacesItselfFinishesAndTheReplacementRunsFromTheNextStep) {
    area->onEntityTick = nullptr;
    // The mob and the slime are not reported again and so drop out in the second step; without a
    // leave callback the journal holds enter lines alone.
    area->onEntityLeave = nullptr;
    Entity& mob = MakeEntity("mob");
    Entity& slime = MakeEntity("slime");
    // A capture big enough to live on the heap with the function that holds it.
    area->onEntityEnter = [this, label = std::string(64, 'x')](AoEEntity& a, Entity& e) {
        a.onEntityEnter = [this](AoEEntity&, Entity& later) {
            journal.push_back("again " + later.Owner().name);
        };
        // Reads its captures after the assignment above. If the area ran the stored function in
        // place, that assignment would already have destroyed them, so this line depends on the
        // area keeping the running function alive.
        journal.push_back("first " + e.Owner().name + " " + label.substr(0, 1));
    };
    Report(mob);
    Report(slime);
    Step();
    // The slime still gets the old callback, although the mob's call replaced it earlier in the
    // same step.
    EXPECT_EQ(journal, (std::vector<std::string>{"first mob x", "first slime x"}));
    Entity& bat = MakeEntity("bat");
    Report(bat);
    Step();
    EXPECT_EQ(journal, (std::vector<std::string>{"first mob x", "first slime x", "again bat"}));
}

TEST_F(AreaEffectTest, AnEntityDestroyedInsideIsNotReportedAsLeaving) {
    area->onEntityTick = nullptr;
    Entity& mob = MakeEntity("mob");
    Entity& slime = MakeEntity("slime");
    Report(mob);
    Report(slime);
    Step();
    engine::Destroy(mob.Owner());
    // Destroy only marks the object; the flush removes it, so the area's handle is already empty
    // when the step looks for entities that left. The slime shows that leaving is still reported
    // for the others.
    engine::Engine::Instance().FlushDestroyed();
    Step();
    EXPECT_EQ(journal, (std::vector<std::string>{"enter mob", "enter slime", "leave slime"}));
}

TEST_F(AreaEffectTest, TicksEveryTickIntervalAtMostOncePerStep) {
    int steps = 0;
    std::vector<int> tickSteps;
    area->onEntityTick = [&](AoEEntity&) { tickSteps.push_back(steps); };
    // The counter is declared outside the loop because the tick callback reads it to note the
    // current step.
    for (steps = 1; steps <= 100; ++steps)
        Step();
    // 0.5 s in steps of 0.02 s: every 25 steps; float sums may shift a tick by one step.
    ASSERT_EQ(tickSteps.size(), 4u);
    for (std::size_t i = 0; i < tickSteps.size(); ++i)
        EXPECT_NEAR(tickSteps[i], 25 * (i + 1), 1);

    // A tick shorter than the step still ticks only once per step.
    tickSteps.clear();
    area->tick = 0.001f;
    // Clears the time left over from the first part, so the three steps start from zero. Each step
    // spans 20 intervals of 0.001 s but may tick once.
    area->ticker = 0;
    for (steps = 1; steps <= 3; ++steps)
        Step();
    EXPECT_EQ(tickSteps, (std::vector<int>{1, 2, 3}));
}

TEST_F(AreaEffectTest, AnAreaOfNoDurationEndsAtItsFirstStepAfterItsCallbacks) {
    area->duration = 0;
    area->tick = 0;
    Entity& mob = MakeEntity("mob");
    // A physics step takes 0.02 s and a frame brings about 0.0167 s, so the first frame runs none;
    // the second brings the sum to 0.033 s and runs one.
    engine::Engine::Instance().Tick(1.0f / 60.0f);  // not a physics step yet at 1/60 s
    EXPECT_TRUE(journal.empty());
    Report(mob);
    engine::Engine::Instance().Tick(1.0f / 60.0f);  // the first physics step
    EXPECT_EQ(journal, (std::vector<std::string>{"enter mob", "tick", "end"}));
    EXPECT_EQ(engine::Engine::Instance().FindObject("Area"), nullptr);
}

TEST_F(AreaEffectTest, AFailingCallbackIsLoggedAndTheStepGoesOn) {
    area->onEntityEnter = [this](AoEEntity&, Entity& e) {
        if (e.Owner().name == "bad") throw std::runtime_error("enter broke");
        journal.push_back("enter " + e.Owner().name);
    };
    area->tick = 0;
    // The duration equals one step, so entering, ticking and ending all fall into the single step
    // below.
    area->duration = 0.02f;
    Entity& bad = MakeEntity("bad");
    Entity& good = MakeEntity("good");
    Report(bad);
    Report(good);
    testsupport::LogCapture log;
    Step();
    EXPECT_EQ(journal, (std::vector<std::string>{"enter good", "tick", "end"}));
    EXPECT_EQ(log.Count("enter broke"), 1);
    // The entity whose callback threw still counts as inside. The ended area can be read here
    // because nothing has flushed its object yet.
    EXPECT_EQ(area->CurrentEntities().size(), 2u);
}

}  // namespace
