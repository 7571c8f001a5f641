#pragma once

#include <memory>
#include <vector>

#include "gameplay_framework/GameTrigger.h"

// The live triggers of one owner, in the order in which they were added. Raising an event runs
// every trigger of that event completely before the next. The trigger list must not change
// while RaiseTrigger walks it (conditions and actions do not add or remove triggers of the
// container being raised).
class GameTriggerContainer {
public:
    GameTriggerContainer() = default;
    GameTriggerContainer(const GameTriggerContainer&) = delete;
    GameTriggerContainer& operator=(const GameTriggerContainer&) = delete;
    // Destroys the triggers still held, as removing them would.
    ~GameTriggerContainer();

    // The trigger assets authored with the owner.
    std::vector<const GameTriggerSO*> initTriggers;

    // Adds private copies of the triggers of every asset in `initTriggers`, in order. (The
    // authored triggers belong to shared, read-only assets, so they are never initialised or
    // destroyed in place.)
    void Init();
    // Appends a copy of each of the asset's triggers and initialises the copy.
    void AddTrigger(const GameTriggerSO& so);
    // Appends the trigger itself (its owner keeps it alive while it is held) and initialises it.
    void AddTrigger(GameTrigger& trigger);
    // Removes the first occurrence of that trigger and destroys it; nothing when not held.
    void RemoveTrigger(GameTrigger& trigger);
    // DoTrigger on every trigger whose event is `evtModel` (identity; an empty event matches
    // an empty event).
    void RaiseTrigger(const GameEventModel* evtModel);
    // Destroys every trigger in list order and empties the list.
    void Clear();

    const std::vector<GameTrigger*>& Triggers() const { return triggers; }

    // Reads the asset paths of `initTriggers` from `field` (an array).
    void Read(const DataReader& reader, std::string_view field);

private:
    void ReleaseCopy(GameTrigger& trigger);

    std::vector<GameTrigger*> triggers;
    std::vector<std::unique_ptr<GameTrigger>> copies;  // the copies made from assets
};
