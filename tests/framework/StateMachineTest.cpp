/*
 * Pins down when a state machine leaves, enters and updates its states. Scripted states append
 * each callback to a shared journal and can request another change from inside one, so a list of
 * strings fixes both order and count. The last argument of ChangeState picks the moment: true
 * changes within the call, false leaves a pending request for the next Update. The final test runs
 * the machine inside a scene component driven by engine frames.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/StateMachine.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "support/game/GameTest.h"

namespace {

// A state that writes its callbacks into a journal and can run an action on each of them.
class ScriptedState : public State {
public:
    // Only a reference to the log is kept, so the vector has to outlive the state.
    ScriptedState(std::string stateName, std::vector<std::string>& log)
        : name(std::move(stateName)), journal(log) {}
    void OnEnter() override {
        journal.push_back(name + ".enter");
        // The slot is emptied before its action runs, so an action fires once even if it leads
        // back into the same callback. The journal line comes first, which places the effects of a
        // nested change after it.
        if (onEnter) std::exchange(onEnter, nullptr)();
    }
    void OnLeave() override {
        // Records the data as it is at the moment of leaving, which reveals whether a new request
        // has already replaced it.
        journal.push_back(name + ".leave(" + DataText() + ")");
        if (onLeave) std::exchange(onLeave, nullptr)();
    }
    void OnUpdate(float delta) override {
        // Seconds are written as whole milliseconds, cut and not rounded: 0.5 becomes 500.
        journal.push_back(name + ".update " + std::to_string(static_cast<int>(delta * 1000)));
        if (onUpdate) std::exchange(onUpdate, nullptr)();
    }
    std::string DataText() const {
        // The pointer form of any_cast gives null instead of throwing, so both empty data and data
        // of another type read as a dash.
        const auto* text = std::any_cast<std::string>(&data);
        return text ? *text : "-";
    }
    std::function<void()> onEnter, onLeave, onUpdate;

private:
    std::string name;
    std::vector<std::string>& journal;
};

class StateMachineTest : public ::testing::Test {
protected:
    void SetUp() override {
        machine.AddState("A", a);
        machine.AddState("B", b);
        machine.AddState("C", c);
    }
    // The order of the members matters: the states bind to the journal when they are built, and
    // the machine, declared last, is destroyed before the states it refers to.
    std::vector<std::string> journal;
    ScriptedState a{"A", journal}, b{"B", journal}, c{"C", journal};
    StateMachine machine;
};

TEST_F(StateMachineTest, FreshMachineUpdateDoesNothing) {
    machine.Update(0.1f);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(machine.CurState(), nullptr);
}

TEST_F(StateMachineTest, DeferredChangeEntersAndUpdatesInTheSameUpdate) {
    machine.ChangeState("A", {}, false);
    EXPECT_TRUE(journal.empty());
    // The pending change is carried out first and the new state then gets the full delta, so no
    // update is lost to the switch.
    machine.Update(0.5f);
    EXPECT_EQ(journal, (std::vector<std::string>{"A.enter", "A.update 500"}));
}

TEST_F(StateMachineTest, SecondDeferredRequestWinsAndBothGetTheirData) {
    machine.ChangeState("A", std::string("x"), false);
    // Data is handed over at the time of the request, so A keeps "x" although it is never entered.
    // Only the pending target is replaced.
    machine.ChangeState("B", std::string("y"), false);
    machine.Update(0);
    EXPECT_EQ(machine.CurState(), &b);
    EXPECT_EQ(a.DataText(), "x");
    EXPECT_EQ(b.DataText(), "y");
    EXPECT_EQ(journal.front(), "B.enter");
}

TEST_F(StateMachineTest, DeferredChangeInsideOnLeaveReplacesTheTarget) {
    machine.ChangeState("A", {}, true);
    // The request arrives while A is being left for B. It replaces the target of the running
    // change, so B is neither entered nor left.
    a.onLeave = [&] { machine.ChangeState("C", {}, false); };
    machine.ChangeState("B", {}, true);
    EXPECT_EQ(machine.CurState(), &c);
    EXPECT_EQ(journal, (std::vector<std::string>{"A.enter", "A.leave(-)", "C.enter"}));
}

TEST_F(StateMachineTest, DeferredChangeInsideOnEnterIsDiscarded) {
    // Unlike a request made in OnLeave, this one does not survive the change in progress. A state
    // that has to move on from its OnEnter needs an instant change.
    a.onEnter = [&] { machine.ChangeState("B", {}, false); };
    machine.ChangeState("A", {}, true);
    machine.Update(0);
    EXPECT_EQ(machine.CurState(), &a);
    EXPECT_EQ(journal, (std::vector<std::string>{"A.enter", "A.update 0"}));
}

TEST_F(StateMachineTest, InstantChangeInsideOnEnterRunsANestedChange) {
    // The whole change to B happens inside A's OnEnter, and the outer call must not make A current
    // again when it resumes.
    a.onEnter = [&] { machine.ChangeState("B", {}, true); };
    machine.ChangeState("A", {}, true);
    EXPECT_EQ(machine.CurState(), &b);
    EXPECT_EQ(journal, (std::vector<std::string>{"A.enter", "A.leave(-)", "B.enter"}));
    machine.Update(0);
    EXPECT_EQ(journal.back(), "B.update 0") << "no pending change is left behind";
}

TEST_F(StateMachineTest, InstantReEntryLeavesAndEntersTheSameStateWithNewDataAlreadySet) {
    machine.ChangeState("A", std::string("old"), true);
    // Asking for the current state is not skipped. The new data is in place before OnLeave runs,
    // so OnLeave can no longer read the old value.
    machine.ChangeState("A", std::string("new"), true);
    EXPECT_EQ(journal, (std::vector<std::string>{"A.enter", "A.leave(new)", "A.enter"}));
}

TEST_F(StateMachineTest, InstantChangeInsideOnUpdateWaitsForTheNextUpdate) {
    machine.ChangeState("A", {}, true);
    // The change itself takes place at once, within the callback. What waits for the next Update
    // is B's first update, because the running pass does not go on to the new state.
    a.onUpdate = [&] { machine.ChangeState("B", {}, true); };
    machine.Update(0);
    EXPECT_EQ(journal, (std::vector<std::string>{"A.enter", "A.update 0", "A.leave(-)", "B.enter"}));
    machine.Update(0);
    EXPECT_EQ(journal.back(), "B.update 0");
}

TEST_F(StateMachineTest, UnknownNameIsLoggedAndKeepsThePendingChange) {
    testsupport::LogCapture log;
    machine.ChangeState("A", {}, false);
    // The failed lookup must leave the earlier request for A in place, even though this request
    // was an instant one.
    machine.ChangeState("Nope", {}, true);
    EXPECT_EQ(log.Count("没有找到name='Nope'的状态！"), 1);
    machine.Update(0);
    EXPECT_EQ(machine.CurState(), &a);
}

TEST_F(StateMachineTest, DuplicateNameIsRefusedAndLeavesTheStateUnbound) {
    std::vector<std::string> other;
    ScriptedState stranger("S", other);
    testsupport::LogCapture log;
    // The first owner keeps the name, and the refused state must not be linked to a machine that
    // does not know it.
    EXPECT_FALSE(machine.AddState("A", stranger));
    EXPECT_EQ(stranger.machine, nullptr);
    EXPECT_EQ(machine.GetState("A"), &a);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
}

TEST_F(StateMachineTest, PushedStateNeedNotBeRegistered) {
    ScriptedState pushed("P", journal);
    pushed.data = std::string("kept");
    // A push takes the state object itself and needs no name. The link to the machine is set right
    // away, before the state is entered, yet GetState cannot find it.
    machine.PushState(pushed, false);
    EXPECT_EQ(pushed.machine, &machine);
    machine.Update(0);
    EXPECT_EQ(machine.CurState(), &pushed);
    EXPECT_EQ(machine.GetState("P"), nullptr);
    EXPECT_EQ(pushed.DataText(), "kept") << "a push does not touch the state's data";
}

TEST_F(StateMachineTest, DisposeLeavesButKeepsTheCurrentState) {
    machine.ChangeState("A", {}, true);
    // Dispose calls OnLeave but does not clear the current state, so a later Update still reaches
    // A. The state therefore has to stay alive for as long as the machine is updated.
    machine.Dispose();
    machine.Update(0);
    EXPECT_EQ(journal, (std::vector<std::string>{"A.enter", "A.leave(-)", "A.update 0"}));
}

TEST_F(StateMachineTest, RemovedStateThatIsCurrentStaysCurrent) {
    machine.ChangeState("A", {}, true);
    // Only the name stops resolving. The machine still refers to the object, so it must not be
    // destroyed just because it was removed.
    machine.RemoveState("A");
    EXPECT_EQ(machine.CurState(), &a);
    EXPECT_EQ(machine.GetState("A"), nullptr);
}

// The scene-component wrapper registers its states on creation and updates with scaled time.
class TwoStateMono : public StateMachineMono {
public:
    // Declared before idle, which binds to it on construction.
    std::vector<std::string> journal;
    ScriptedState idle{"Idle", journal};

protected:
    void InitStates() override {
        machine.AddState("Idle", idle);
        // Deferred, so creating the component only registers the state; entering it is left to the
        // first Update.
        machine.ChangeState("Idle", {}, false);
    }
};

class StateMachineMonoTest : public testsupport::GameTest {};

TEST_F(StateMachineMonoTest, UpdatesItsMachineEveryFrameWithScaledTime) {
    auto& mono = engine::Engine::Instance().CreateObject("machine").AddComponent<TwoStateMono>();
    EXPECT_EQ(mono.machine.GetState("Idle"), &mono.idle) << "states are registered on creation";
    // At half scale each delta is cut to 8 ms, which fits an unscaled frame of about 16.7 ms.
    // Unscaled time would be written as 16.
    engine::Time::SetTimeScale(0.5f);
    Frames(2);
    EXPECT_EQ(mono.journal, (std::vector<std::string>{"Idle.enter", "Idle.update 8", "Idle.update 8"}));
}

}  // namespace
