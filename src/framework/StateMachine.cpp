/*
 * Runs one active state at a time and carries out switches between states, which are found by name
 * or handed in directly. ChangeState and PushState record a pending target; the switch follows at
 * once when instant is set, otherwise at the start of the next Update, before the active state is
 * updated. A second request made before that replaces the first.
 */
#include "framework/StateMachine.h"

#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

bool StateMachine::AddState(const std::string& name, State& state) {
    if (m_name2state.contains(name)) {
        engine::Log::Error("状态名重复：'" + name + "'");
        return false;
    }
    m_name2state.emplace(name, &state);
    state.machine = this;
    return true;
}

void StateMachine::RemoveState(const std::string& name) {
    // Only the name is forgotten: a state that is current or pending stays so and keeps its
    // machine pointer.
    m_name2state.erase(name);
}

State* StateMachine::GetState(const std::string& name) const {
    auto it = m_name2state.find(name);
    return it == m_name2state.end() ? nullptr : it->second;
}

void StateMachine::ChangeState(const std::string& name, std::any value, bool instant) {
    State* target = GetState(name);
    if (!target) {
        engine::Log::Error("没有找到name='" + name + "'的状态！");
        return;
    }
    m_nextState = target;
    // Stored before the switch, so that OnEnter can already read the value.
    target->data = std::move(value);
    if (instant) InternalChangeState();
}

void StateMachine::PushState(State& state, bool instant) {
    // A pushed state needs no name, and its data stays as it was.
    m_nextState = &state;
    state.machine = this;
    if (instant) InternalChangeState();
}

// The order matters: the target is read after OnLeave (a deferred change issued there wins),
// and the pending target is cleared after OnEnter (a deferred change issued there is dropped).
void StateMachine::InternalChangeState() {
    if (m_curState) m_curState->OnLeave();
    m_curState = m_nextState;
    if (m_curState) m_curState->OnEnter();
    m_nextState = nullptr;
}

void StateMachine::Update(float delta) {
    if (m_nextState) InternalChangeState();
    if (m_curState) m_curState->OnUpdate(delta);
}

void StateMachine::Dispose() {
    if (m_curState) m_curState->OnLeave();
}

void StateMachineMono::Awake() {
    InitStates();
}

void StateMachineMono::Update() {
    machine.Update(engine::Time::DeltaTime());
}
