#include "app/Autoplayer.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>

#include "framework/GameLocator.h"
#include "gameplay/GameMainManager.h"
#include "gameplay/ToolEntity.h"
#include "gameplay/WeaponEntity.h"
#include "platform/engine/Time.h"
#include "platform/gui/Stage.h"
#include "platform/gui/Widget.h"
#include "platform/gui/Window.h"
#include "ui/DialogPanel.h"
#include "ui/EnhancePanel.h"
#include "ui/GameMainPanel.h"
#include "ui/GameTargetPanel.h"

namespace app {
namespace {

GameMainManager* LiveManager() {
    GameMainManager* mgr = GameLocator::LiveMainManager();
    return (mgr && mgr->so && mgr->weaponBuyInfo && mgr->toolBuyInfo) ? mgr : nullptr;
}

bool Shown(const std::string& path) {
    const gui::Widget* w = gui::ScriptRunner::Resolve(path);
    return w && w->IsShownOnStage();
}

std::string CellPath(int grid, int cell) {
    return "GameMainPanel/lstItem" + std::to_string(grid) + "/" + std::to_string(cell);
}

// The level in each cell of a grid, -1 for an empty cell.
template <class Cells>
std::array<int, GameMainManager::GridSize> Levels(const Cells& cells) {
    std::array<int, GameMainManager::GridSize> levels{};
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const auto* unit = cells[i].Get();
        levels[i] = (unit && unit->info) ? unit->info->level : -1;
    }
    return levels;
}

template <class Cells>
int LevelAt(const Cells& cells, int i) {
    const auto* unit = cells[static_cast<std::size_t>(i)].Get();
    return (unit && unit->info) ? unit->info->level : -1;
}

template <class Cells>
int FreeCells(const Cells& cells) {
    return static_cast<int>(
        std::count_if(cells.begin(), cells.end(), [](const auto& c) { return !c.Get(); }));
}

// The two cells of the lowest level below `top` that holds two units (the lower cells first),
// or nothing when every level below the top holds at most one unit.
template <class Cells>
std::optional<std::pair<int, int>> LowestPair(const Cells& cells, int top) {
    const auto levels = Levels(cells);
    std::optional<std::pair<int, int>> best;
    for (int a = 0; a < GameMainManager::GridSize; ++a) {
        if (levels[a] < 0 || levels[a] >= top) continue;
        if (best && levels[a] >= levels[best->first]) continue;
        for (int b = a + 1; b < GameMainManager::GridSize; ++b) {
            if (levels[b] == levels[a]) {
                best = std::make_pair(a, b);
                break;
            }
        }
    }
    return best;
}

// One thing a side can spend on, and its price.
struct Move {
    enum class Kind { None, LevelUp, Buy, Enhance } kind = Kind::None;
    long price = 0;
    int index = -1;  // the enhancement's place in the shop's list
};

// The cheapest of `offers` (those of kind None left out); among equal prices, the first.
Move Cheapest(std::initializer_list<Move> offers) {
    Move best;
    for (const Move& m : offers) {
        if (m.kind == Move::Kind::None) continue;
        if (best.kind == Move::Kind::None || m.price < best.price) best = m;
    }
    return best;
}

// The grid moves of one side: buying (into a free cell, or into one a merge frees) and the
// level-up of the lowest unit. With room on the grid a purchase goes before a level-up of the
// same price, so the grid fills; on a full grid the level-up goes first, as it needs no merge.
template <class Cells>
Move CheapestGridMove(const Cells& cells, const WeaponBuyInfo* tier, int top, bool levelUpOffered,
                      int levelUpPrice) {
    Move buy, levelUp;
    const bool room = FreeCells(cells) > 0;
    if (tier && (room || LowestPair(cells, top))) buy = {Move::Kind::Buy, tier->cost};
    if (levelUpOffered) levelUp = {Move::Kind::LevelUp, levelUpPrice};
    return room ? Cheapest({buy, levelUp}) : Cheapest({levelUp, buy});
}

// The cheapest enhancement that is not at its top level.
Move CheapestEnhancement(const GameMainManager& mgr) {
    Move best;
    const auto& soes = mgr.so->enhanceDataSO->soes;
    for (std::size_t i = 0; i < soes.size(); ++i) {
        auto it = mgr.enhanceItems.find(soes[i]->saveKey);
        if (it == mgr.enhanceItems.end() || it->second->IsMax()) continue;
        const long price = it->second->Price();
        if (best.kind == Move::Kind::None || price < best.price)
            best = {Move::Kind::Enhance, price, static_cast<int>(i)};
    }
    return best;
}

// The windows a player opens over the main screen, by their package item.
constexpr const char* Panels[] = {"DialogPanel", "EnhancePanel", "GameTargetPanel", "HowToPlayPanel",
                                  "SettingPanel"};
constexpr Autoplayer::PanelSet DialogPanelBit = 1u << 0;  // Panels[0]

// The panels on the stage now, in one look at its windows (this runs on every frame).
Autoplayer::PanelSet ShownPanels() {
    Autoplayer::PanelSet shown = 0;
    gui::Component& root = gui::Stage::Instance().Root();
    for (int i = 0; i < root.NumChildren(); ++i) {
        const auto* w = dynamic_cast<const gui::Window*>(root.GetChildAt(i));
        if (!w || w->IsDisposed() || !w->ContentPane()) continue;
        for (std::size_t p = 0; p < std::size(Panels); ++p)
            if (w->ContentPane()->itemName == Panels[p]) shown |= 1u << p;
    }
    return shown;
}

}  // namespace

std::optional<gui::ScriptCommand> ClickIfShown(const std::string& path) {
    if (!Shown(path)) return std::nullopt;
    gui::ScriptCommand c;
    c.type = gui::ScriptCommand::Type::Click;
    c.path = path;
    c.text = "click " + path;
    return c;
}

std::optional<gui::ScriptCommand> DragIfShown(const std::string& from, const std::string& to) {
    if (!Shown(from) || !Shown(to)) return std::nullopt;
    gui::ScriptCommand c;
    c.type = gui::ScriptCommand::Type::Drag;
    c.path = from;
    c.path2 = to;
    c.text = "drag " + from + " " + to;
    return c;
}

Autoplayer::Autoplayer() : runner(gui::Script{"autoplay", {}}) {}

void Autoplayer::Issue(gui::ScriptCommand command) {
    shownBefore = ShownPanels();
    gestureInFlight = true;
    runner.Append(std::move(command));
    ++gestures;
}

void Autoplayer::TrackPanels(PanelSet shown) {
    opened &= shown;
    if (!gestureInFlight) return;
    gestureInFlight = false;
    opened |= shown & ~shownBefore;
}

bool Autoplayer::PlayerHasAPanelOpen(PanelSet shown) const {
    return (shown & ~opened) != 0;
}

void Autoplayer::BeforeFrame(float delta) {
    runner.BeforeFrame(delta);
    if (!runner.Done()) return;
    // The runner keeps every command it is given; gestures played are dropped here, so that a
    // run of days does not keep all of them.
    runner = gui::ScriptRunner(gui::Script{"autoplay", {}});
    const PanelSet shown = ShownPanels();
    TrackPanels(shown);
    // The player's own panel or question is theirs to answer: nothing is pressed meanwhile, and
    // the plan goes on once it is closed.
    if (PlayerHasAPanelOpen(shown)) return;
    // A dialog of its own pauses game time, so it is closed whatever the decision clock says.
    if (CloseOpenDialog()) return;
    while (!steps.empty()) {
        Step step = std::move(steps.front());
        steps.pop_front();
        if (auto command = step()) {
            Issue(std::move(*command));
            return;
        }
    }
    sinceDecision += engine::Time::DeltaTime();
    if (sinceDecision < DecisionInterval) return;
    sinceDecision = 0;
    if (LiveManager() && GameMainPanel::IsShown()) Plan();
}

bool Autoplayer::CloseOpenDialog() {
    if (!DialogPanel::IsShown() || !(opened & DialogPanelBit)) return false;
    if (auto click = ClickIfShown("DialogPanel/btnSubmit")) {
        Issue(std::move(*click));
        return true;
    }
    return false;
}

void Autoplayer::Plan() {
    steps.push_back(WeaponMoves(MovesPerDecision));
    steps.push_back(ToolMoves(MovesPerDecision));
}

Autoplayer::Step Autoplayer::WeaponMoves(int movesLeft) {
    return [this, movesLeft]() -> std::optional<gui::ScriptCommand> {
        GameMainManager* mgr = LiveManager();
        if (movesLeft <= 0 || !mgr || !GameMainPanel::IsShown()) return std::nullopt;
        const GameMainPanel& panel = *GameMainPanel::Instance();
        const int top = static_cast<int>(mgr->so->weaponBuyDataSO->weaponInfoes.size()) - 1;
        const Move grid =
            CheapestGridMove(mgr->weapons, mgr->weaponBuyInfo, top,
                             panel.weaponToLevelUp.Get() && panel.weaponBuyInfo, panel.weaponPrize);
        const Move move = Cheapest({grid, CheapestEnhancement(*mgr)});
        if (move.kind == Move::Kind::None || move.price > mgr->Stone()) return std::nullopt;
        // The shop's own steps go first; this side's next move follows them.
        if (move.kind == Move::Kind::Enhance) return BuyEnhancement(move.index, WeaponMoves(movesLeft - 1));
        std::optional<gui::ScriptCommand> gesture;
        if (move.kind == Move::Kind::LevelUp) {
            gesture = ClickIfShown("GameMainPanel/btnLevelUp0");
        } else if (FreeCells(mgr->weapons) > 0) {
            gesture = ClickIfShown("GameMainPanel/btnBuy0");
        } else if (auto pair = LowestPair(mgr->weapons, top)) {
            // Onto the lower cell, so merged units gather at the top of the grid.
            gesture = DragIfShown(CellPath(0, pair->second), CellPath(0, pair->first));
        }
        if (gesture) steps.push_front(WeaponMoves(movesLeft - 1));
        return gesture;
    };
}

Autoplayer::Step Autoplayer::ToolMoves(int movesLeft) {
    return [this, movesLeft]() -> std::optional<gui::ScriptCommand> {
        GameMainManager* mgr = LiveManager();
        if (movesLeft <= 0 || !mgr || !GameMainPanel::IsShown()) return std::nullopt;
        const GameMainPanel& panel = *GameMainPanel::Instance();
        const int top = static_cast<int>(mgr->so->toolBuyDataSO->toolInfoes.size()) - 1;
        const Move move = CheapestGridMove(mgr->tools, mgr->toolBuyInfo, top,
                                           panel.toolToLevelUp.Get() && panel.toolBuyInfo, panel.toolPrize);
        const auto& targets = mgr->so->gTargetSO->items;
        if (mgr->tarIndex < static_cast<int>(targets.size())) {
            const GTargetItem& target = targets[static_cast<std::size_t>(mgr->tarIndex)];
            const long remaining = static_cast<long>(target.cost) - mgr->tarHasSend;
            // Within reach, the target gets the money: the diggers wait until it is paid.
            if (move.kind == Move::Kind::None || remaining <= TargetReach * move.price) {
                const long instalment = std::max(1, target.cost / TargetInstalments);
                if (mgr->Money() < std::min(remaining, instalment)) return std::nullopt;
                return PayTarget();
            }
        }
        if (move.kind == Move::Kind::None || move.price > mgr->Money()) return std::nullopt;
        std::optional<gui::ScriptCommand> gesture;
        if (move.kind == Move::Kind::LevelUp) {
            gesture = ClickIfShown("GameMainPanel/btnLevelUp1");
        } else if (FreeCells(mgr->tools) > 0) {
            gesture = ClickIfShown("GameMainPanel/btnBuy1");
        } else if (auto pair = LowestPair(mgr->tools, top)) {
            gesture = DragIfShown(CellPath(1, pair->second), CellPath(1, pair->first));
        }
        if (gesture) steps.push_front(ToolMoves(movesLeft - 1));
        return gesture;
    };
}

std::optional<gui::ScriptCommand> Autoplayer::BuyEnhancement(int index, Step then) {
    auto open = ClickIfShown("GameMainPanel/btnBuff");
    if (!open) return std::nullopt;
    // In reverse: the shop opens, the item is chosen, bought, the shop is closed, then `then`.
    steps.push_front(std::move(then));
    steps.push_front([] { return ClickIfShown("EnhancePanel/btnCancel"); });
    steps.push_front([] { return ClickIfShown("EnhancePanel/btnSubmit"); });
    steps.push_front([index] { return ClickIfShown("EnhancePanel/lstItems/" + std::to_string(index)); });
    return open;
}

std::optional<gui::ScriptCommand> Autoplayer::PayTarget() {
    auto open = ClickIfShown("GameMainPanel/btnTarget");
    if (!open) return std::nullopt;
    // A completed target closes its panel and opens a dialog (closed on the next frame); the
    // cancel then finds nothing to press and is skipped.
    steps.push_front([] { return ClickIfShown("GameTargetPanel/btnCancel"); });
    steps.push_front([] { return ClickIfShown("GameTargetPanel/btnSubmit"); });
    return open;
}

}  // namespace app
