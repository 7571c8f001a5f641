#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "platform/gui/Script.h"

class GameMainManager;

namespace app {

// --autoplay: a built-in player for demos, balancing and soak runs. It reads the game's state
// to decide, but acts only through the pointer, as a person (or a script) does: every half
// second of game time it merges equal units, buys what it can afford on both grids, levels up
// the lowest unit when affordable, buys the cheapest affordable enhancement in the shop and
// pays towards the current target, closing every panel and dialog it opens. Its gestures are
// script commands played by a ScriptRunner, so a recorded autoplay session replays exactly.
class Autoplayer {
public:
    static constexpr float DecisionInterval = 0.5f;  // seconds of game time

    Autoplayer();
    // Once per frame, in the input step (`delta`: the frame's unscaled time).
    void BeforeFrame(float delta);
    // Gestures made so far (for tests and logs).
    long Gestures() const { return gestures; }

private:
    // A step of a plan: the gesture to make now, or nothing when the situation changed and the
    // step no longer applies (it is then skipped). Evaluated when its turn comes.
    using Step = std::function<std::optional<gui::ScriptCommand>()>;

    void Plan(GameMainManager& mgr);
    void PlanMerges(GameMainManager& mgr);
    void PlanPurchases(GameMainManager& mgr);
    void PlanEnhancement(GameMainManager& mgr);
    void PlanTargetPayment(GameMainManager& mgr);
    bool CloseOpenDialog();
    void Issue(gui::ScriptCommand command);

    gui::ScriptRunner runner;
    std::deque<Step> steps;
    float sinceDecision = 0;
    long gestures = 0;
};

// A click on the widget at `path` when a player could touch it now; nothing otherwise.
std::optional<gui::ScriptCommand> ClickIfShown(const std::string& path);
std::optional<gui::ScriptCommand> DragIfShown(const std::string& from, const std::string& to);

}  // namespace app
