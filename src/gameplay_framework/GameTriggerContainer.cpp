#include "gameplay_framework/GameTriggerContainer.h"

#include <algorithm>

GameTriggerContainer::~GameTriggerContainer() {
    Clear();
    raise->containerAlive = false;
}

void GameTriggerContainer::Init() {
    for (const GameTriggerSO* so : initTriggers)
        AddTrigger(*so);
}

void GameTriggerContainer::AddTrigger(const GameTriggerSO& so) {
    for (auto& authored : so.gameTriggers) {
        copies.push_back(authored->Clone());
        GameTrigger& copy = *copies.back();
        triggers.push_back(&copy);
        copy.Init();
    }
}

void GameTriggerContainer::AddTrigger(GameTrigger& trigger) {
    triggers.push_back(&trigger);
    trigger.Init();
}

void GameTriggerContainer::RemoveTrigger(GameTrigger& trigger) {
    auto it = std::find(triggers.begin(), triggers.end(), &trigger);
    if (it == triggers.end()) return;
    triggers.erase(it);
    trigger.Destroy();
    ReleaseCopy(trigger);
}

void GameTriggerContainer::ReleaseCopy(GameTrigger& trigger) {
    // A copy may stand in the list more than once only if it was added by reference as well;
    // it is freed once nothing refers to it any more.
    if (std::find(triggers.begin(), triggers.end(), &trigger) != triggers.end()) return;
    auto it = std::find_if(copies.begin(), copies.end(),
                           [&trigger](const std::unique_ptr<GameTrigger>& c) { return c.get() == &trigger; });
    if (it == copies.end()) return;
    std::unique_ptr<GameTrigger> copy = std::move(*it);
    copies.erase(it);
    Release(std::move(copy));
}

void GameTriggerContainer::Release(std::unique_ptr<GameTrigger> copy) {
    if (raise->depth > 0) raise->released.push_back(std::move(copy));
}

void GameTriggerContainer::RaiseTrigger(const GameEventModel* evtModel) {
    // A local share of the state: it survives the container, and it frees the copies removed
    // meanwhile only when the outermost raise ends (also when an action throws).
    struct Scope {
        std::shared_ptr<RaiseState> state;
        explicit Scope(std::shared_ptr<RaiseState> s) : state(std::move(s)) { ++state->depth; }
        ~Scope() {
            if (--state->depth == 0) state->released.clear();
        }
    } scope(raise);
    // By index: the list may change under a misbehaving action without invalidating the walk.
    for (std::size_t i = 0; scope.state->containerAlive && i < triggers.size(); ++i) {
        GameTrigger* trigger = triggers[i];
        if (trigger->evt == evtModel) trigger->DoTrigger();
    }
}

void GameTriggerContainer::Clear() {
    for (GameTrigger* trigger : triggers)
        trigger->Destroy();
    triggers.clear();
    for (auto& copy : copies)
        Release(std::move(copy));
    copies.clear();
}

void GameTriggerContainer::Read(const DataReader& reader, std::string_view field) {
    initTriggers = reader.Assets<GameTriggerSO>(field);
}
