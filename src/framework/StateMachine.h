#pragma once

#include <any>
#include <map>
#include <memory>
#include <string>

#include "platform/engine/Component.h"

class StateMachine;

// A named state of a StateMachine. The three operations do nothing unless overridden.
class State {
public:
    virtual ~State() = default;
    virtual void OnEnter() {}
    virtual void OnLeave() {}
    virtual void OnUpdate(float /*delta*/) {}

    // The machine the state was added or pushed to.
    StateMachine* machine = nullptr;
    // The value passed with the last ChangeState that targeted this state; never cleared.
    std::any data;
};

// States by name, the current state and one pending target. A change is applied at once
// (instant) or at the start of the next Update.
class StateMachine {
public:
    State* CurState() const { return m_curState; }
    // Registers `state` under `name`; a name that is taken is refused (logged), and the state
    // is then neither registered nor bound to this machine. The machine does not own it.
    bool AddState(const std::string& name, State& state);
    void RemoveState(const std::string& name);
    State* GetState(const std::string& name) const;
    void ChangeState(const std::string& name, std::any data, bool instant);
    void PushState(State& state, bool instant);
    void Update(float delta);
    // Lets the current state leave; current and pending stay set.
    void Dispose();

    std::any data;

private:
    void InternalChangeState();

    std::map<std::string, State*> m_name2state;
    State* m_curState = nullptr;
    State* m_nextState = nullptr;
};

// A scene component that owns a machine and updates it every frame with scaled time.
class StateMachineMono : public engine::Component {
public:
    void Awake() override;
    void Update() override;
    StateMachine machine;

protected:
    virtual void InitStates() {}
};
