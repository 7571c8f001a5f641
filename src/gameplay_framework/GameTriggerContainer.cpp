#include "gameplay_framework/GameTriggerContainer.h"

#include <algorithm>

GameTriggerContainer::~GameTriggerContainer() {
    Clear();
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
    std::erase_if(copies, [&trigger](const std::unique_ptr<GameTrigger>& c) { return c.get() == &trigger; });
}

void GameTriggerContainer::RaiseTrigger(const GameEventModel* evtModel) {
    // By index, so that a misbehaving action that changes the list cannot invalidate the walk.
    for (std::size_t i = 0; i < triggers.size(); ++i) {
        if (triggers[i]->evt == evtModel) triggers[i]->DoTrigger();
    }
}

void GameTriggerContainer::Clear() {
    for (GameTrigger* trigger : triggers)
        trigger->Destroy();
    triggers.clear();
    copies.clear();
}

void GameTriggerContainer::Read(const DataReader& reader, std::string_view field) {
    initTriggers = reader.Assets<GameTriggerSO>(field);
}
