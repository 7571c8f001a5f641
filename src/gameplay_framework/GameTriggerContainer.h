#pragma once

#include <memory>
#include <vector>

#include "gameplay_framework/GameTrigger.h"

// The live triggers of one owner, in the order in which they were added. Raising an event runs
// every trigger of that event completely before the next. Conditions and actions are not meant
// to add or remove triggers of the container being raised; if one does anyway (or destroys the
// container), nothing is freed under the running trigger: it finishes its run, removed copies
// are freed once the outermost raise has ended, and a destroyed container runs no further
// trigger.
class GameTriggerContainer {
public:
    GameTriggerContainer() = default;
    GameTriggerContainer(const GameTriggerContainer&) = delete;
    GameTriggerContainer& operator=(const GameTriggerContainer&) = delete;
    // Destroys the triggers still held, as removing them would.
    ~GameTriggerContainer();

    // The trigger assets authored with the owner.
    std::vector<const GameTriggerSO*> initTriggers;

    // Adds private copies of the triggers of every asset in `initTriggers`, in order, as
    // AddTrigger(so) does. The authored triggers themselves are not added: they belong to data
    // assets that every owner shares read-only, and adding them would initialise (write) them
    // in place and let one container's Clear destroy what another still runs. To remove one of
    // these triggers, pass the copy that Triggers() lists.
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
    // What the raises in progress share with the container. It lives on in the raise when an
    // action destroys the container, so the raise can tell and stop.
    struct RaiseState {
        int depth = 0;  // raises in progress (an action may raise again)
        bool containerAlive = true;
        // Copies removed during a raise: their conditions or actions may still be running.
        std::vector<std::unique_ptr<GameTrigger>> released;
    };

    void ReleaseCopy(GameTrigger& trigger);
    // Frees a copy now, or at the end of the outermost raise when one is in progress.
    void Release(std::unique_ptr<GameTrigger> copy);

    std::vector<GameTrigger*> triggers;
    std::vector<std::unique_ptr<GameTrigger>> copies;  // the copies made from assets
    std::shared_ptr<RaiseState> raise = std::make_shared<RaiseState>();
};
