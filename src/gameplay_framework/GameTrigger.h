#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gameplay_framework/DataAssets.h"
#include "gameplay_framework/TriggerAssets.h"
#include "platform/audio/AudioClip.h"

class GameTrigger;

// Base of the condition kinds of triggers ({"kind": ..., fields} in an asset).
class TriggerCondition {
public:
    virtual ~TriggerCondition() = default;

    GameTrigger* trigger = nullptr;  // the trigger that owns this copy, set by Init

    // Stores the owner; kinds that override it call the base first.
    virtual void Init(GameTrigger& owner) { trigger = &owner; }
    // Whether the condition holds now.
    virtual bool Execute() { return true; }
    // Releases what Init acquired.
    virtual void Destroy() {}
    virtual void Read(const DataReader& /*reader*/) {}

    // A copy of the object (every field as is), then CloneTo(copy) on this object.
    std::unique_ptr<TriggerCondition> Clone() const {
        std::unique_ptr<TriggerCondition> copy = ShallowCopy();
        CloneTo(*copy);
        return copy;
    }

protected:
    TriggerCondition() = default;
    TriggerCondition(const TriggerCondition&) = default;
    TriggerCondition& operator=(const TriggerCondition&) = default;
    // Copies into a fresh copy whatever the kind must not share with this object.
    virtual void CloneTo(TriggerCondition& /*other*/) const {}
    // Every field copied as is: each kind returns std::make_unique<Kind>(*this).
    virtual std::unique_ptr<TriggerCondition> ShallowCopy() const = 0;
};

// Base of the action kinds of triggers.
class TriggerAction {
public:
    TriggerAction() = default;
    virtual ~TriggerAction() = default;

    GameTrigger* trigger = nullptr;  // set by Init

    virtual void Init(GameTrigger& owner) { trigger = &owner; }
    virtual void Execute() {}
    virtual void Destroy() {}
    // A copy of the object with every field as is. Every kind overrides it to copy its own
    // type (std::make_unique<Kind>(*this)): a kind that does not is copied as a plain action
    // that does nothing.
    virtual std::unique_ptr<TriggerAction> Clone() const {
        return std::unique_ptr<TriggerAction>(new TriggerAction(*this));
    }
    virtual void Read(const DataReader& /*reader*/) {}

protected:
    TriggerAction(const TriggerAction&) = default;
    TriggerAction& operator=(const TriggerAction&) = default;
};

// Plays `clip` through the sound manager of the locator.
class PlaySound : public TriggerAction {
public:
    // Authored as a path under sounds/ ("Sfx/merge"); a file that does not exist fails the
    // load of the asset. Null plays nothing.
    audio::AudioClipPtr clip;

    void Execute() override;
    std::unique_ptr<TriggerAction> Clone() const override { return std::make_unique<PlaySound>(*this); }
    void Read(const DataReader& reader) override;
};

// An event-condition-action rule: when `evt` is raised on its container and every condition
// holds, the actions run. Empty slots (null) in both arrays are skipped everywhere.
class GameTrigger {
public:
    GameTrigger() = default;
    GameTrigger(const GameTrigger&) = delete;
    GameTrigger& operator=(const GameTrigger&) = delete;

    std::string name;
    const GameEventModel* evt = nullptr;
    std::vector<std::unique_ptr<TriggerCondition>> conditions;
    std::vector<std::unique_ptr<TriggerAction>> actions;
    int conditionCounter = 0;

    // Zeroes the counter and initialises every condition, then every action, with this trigger.
    void Init();
    // Evaluates the conditions in order and stops at the first false one (later ones are not
    // evaluated); when all hold, runs every action in order.
    void DoTrigger();
    void Destroy();
    // The same name, event and counter with copies of every condition and action at the same
    // index. The copies still name the source trigger until Init runs on the copy.
    std::unique_ptr<GameTrigger> Clone() const;

    void Read(const DataReader& reader);
    // Reads an array of triggers (empty when the field is absent).
    static std::vector<std::unique_ptr<GameTrigger>> ReadList(const DataReader& reader,
                                                              std::string_view field);
};

// An authored list of triggers.
class GameTriggerSO : public DataAsset {
public:
    std::vector<std::unique_ptr<GameTrigger>> gameTriggers;

    void Read(const DataReader& reader) override;
};
