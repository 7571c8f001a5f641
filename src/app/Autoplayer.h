#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/gui/Script.h"

class GameMainManager;

namespace app {

// --autoplay: a built-in player for demos, balancing and soak runs. It reads the game's state
// to decide, but acts only through the pointer, as a person (or a script) does. Every half
// second of game time it spends what it has, cheapest thing first, on each side: stone on a
// weapon purchase, the weapon level-up (the lowest weapon) or the cheapest enhancement in the
// shop; money on a digger purchase, the digger level-up or the current target. Like a player
// who wants full grids it merges two equal units only when a grid is full and a purchase
// needs the cell. It saves money for the target once the target costs no more than a few
// digger moves, and then pays it in a few large instalments. It closes only the panels and
// dialogs that its own gestures opened, and while the player has one open (the quit question,
// the shop, the help) it does nothing until that is closed. Its gestures are script commands played by a
// ScriptRunner, so a recorded autoplay session replays exactly.
class Autoplayer {
public:
    static constexpr float DecisionInterval = 0.5f;  // seconds of game time
    // Gestures one side may make in one decision (a plain stop for a very rich round).
    static constexpr int MovesPerDecision = 24;
    // The target is saved for once what it still needs is at most this many times the price
    // of the digger side's cheapest move.
    static constexpr int TargetReach = 8;
    // Instalments towards a target are at least this part of its cost (or the rest of it).
    static constexpr int TargetInstalments = 4;

    Autoplayer();
    // Once per frame, in the input step (`delta`: the frame's unscaled time).
    void BeforeFrame(float delta);
    // Gestures made so far (for tests and logs).
    long Gestures() const { return gestures; }
    // Panels a player opens over the main screen, one bit each.
    using PanelSet = unsigned;

private:
    // A step of a plan: the gesture to make now, or nothing when the situation changed and the
    // step no longer applies (it is then skipped). Evaluated when its turn comes; a step may
    // put further steps at the front of the plan before it returns its gesture.
    using Step = std::function<std::optional<gui::ScriptCommand>()>;

    // One decision: the moves of the weapon side, then those of the digger side.
    void Plan();
    // The next move of one side, then the same step again, until the side can afford nothing.
    Step WeaponMoves(int movesLeft);
    Step ToolMoves(int movesLeft);
    // Opens the shop, buys the enhancement at `index` of its list, closes it, then goes on
    // with `then`.
    std::optional<gui::ScriptCommand> BuyEnhancement(int index, Step then);
    std::optional<gui::ScriptCommand> PayTarget();
    bool CloseOpenDialog();
    void Issue(gui::ScriptCommand command);
    // After a gesture: the panels it opened become the autoplayer's; those closed are dropped.
    void TrackPanels(PanelSet shown);
    // A panel or dialog is open that the autoplayer did not open.
    bool PlayerHasAPanelOpen(PanelSet shown) const;

    gui::ScriptRunner runner;
    std::deque<Step> steps;
    float sinceDecision = 0;
    long gestures = 0;
    bool gestureInFlight = false;
    PanelSet shownBefore = 0;  // panels shown when the gesture in flight began
    PanelSet opened = 0;       // shown panels that the autoplayer's gestures opened
};

// A click on the widget at `path` when a player could touch it now; nothing otherwise.
std::optional<gui::ScriptCommand> ClickIfShown(const std::string& path);
std::optional<gui::ScriptCommand> DragIfShown(const std::string& from, const std::string& to);

}  // namespace app
