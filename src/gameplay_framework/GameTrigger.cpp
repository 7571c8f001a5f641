/*
 * Implements the life of a trigger. Read fills one from data, Clone makes an independent copy,
 * Init ties the conditions and actions to their trigger, DoTrigger runs it and Destroy lets each
 * part clean up. DoTrigger never looks at evt: matching the raised event is left to the caller, as
 * GameTriggerContainer does.
 */
#include "gameplay_framework/GameTrigger.h"

#include "audio/SoundManager.h"
#include "framework/GameLocator.h"

void PlaySound::Execute() {
    TriggerAction::Execute();
    GameLocator* locator = GameLocator::Instance();
    // Without a live locator or a sound manager the action is silently skipped.
    if (locator && locator->SoundManager) locator->SoundManager->PlaySound(clip);
}

void PlaySound::Read(const DataReader& reader) {
    const std::string path = reader.ExistingFile("clip", "sounds", {".wav", ".ogg"});
    // A file that exists but cannot be decoded is logged by the clip loader and plays nothing.
    clip = path.empty() ? nullptr : audio::AudioClip::Load(path);
}

void GameTrigger::Init() {
    // This overrides whatever count was authored or cloned: a conditionCounter of 3 in the data is
    // back at 0 once the trigger is initialised.
    conditionCounter = 0;
    for (auto& condition : conditions) {
        if (condition) condition->Init(*this);
    }
    for (auto& action : actions) {
        if (action) action->Init(*this);
    }
}

void GameTrigger::DoTrigger() {
    for (auto& condition : conditions) {
        // An empty slot counts as met, so a trigger with no conditions at all goes straight to its
        // actions.
        if (condition && !condition->Execute()) return;
    }
    for (auto& action : actions) {
        if (action) action->Execute();
    }
}

void GameTrigger::Destroy() {
    for (auto& condition : conditions) {
        if (condition) condition->Destroy();
    }
    for (auto& action : actions) {
        if (action) action->Destroy();
    }
}

std::unique_ptr<GameTrigger> GameTrigger::Clone() const {
    auto copy = std::make_unique<GameTrigger>();
    copy->name = name;
    copy->evt = evt;
    copy->conditionCounter = conditionCounter;
    for (auto& condition : conditions)
        copy->conditions.push_back(condition ? condition->Clone() : nullptr);
    for (auto& action : actions)
        copy->actions.push_back(action ? action->Clone() : nullptr);
    return copy;
}

void GameTrigger::Read(const DataReader& reader) {
    name = reader.String("name");
    evt = reader.Asset<GameEventModel>("evt");
    conditions = reader.Records<TriggerCondition>("conditions");
    actions = reader.Records<TriggerAction>("actions");
    conditionCounter = reader.Int("conditionCounter");
}

std::vector<std::unique_ptr<GameTrigger>> GameTrigger::ReadList(const DataReader& reader,
                                                                std::string_view field) {
    std::vector<std::unique_ptr<GameTrigger>> triggers;
    reader.ForEach(field, [&triggers](const DataReader& entry) {
        // Triggers are held by pointer because they can be neither copied nor moved, and because
        // conditions and actions keep the address of their trigger, which must not change as the
        // list grows.
        triggers.push_back(std::make_unique<GameTrigger>());
        triggers.back()->Read(entry);
    });
    return triggers;
}

void GameTriggerSO::Read(const DataReader& reader) {
    gameTriggers = GameTrigger::ReadList(reader, "gameTriggers");
}
