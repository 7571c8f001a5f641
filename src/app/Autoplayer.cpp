#include "app/Autoplayer.h"

#include <algorithm>
#include <array>

#include "framework/GameLocator.h"
#include "gameplay/GameMainManager.h"
#include "gameplay/ToolEntity.h"
#include "gameplay/WeaponEntity.h"
#include "platform/engine/Time.h"
#include "platform/gui/Widget.h"
#include "ui/DialogPanel.h"
#include "ui/EnhancePanel.h"
#include "ui/GameMainPanel.h"
#include "ui/GameTargetPanel.h"

namespace app {
namespace {

GameMainManager* LiveManager() {
    GameLocator* locator = GameLocator::Instance();
    GameMainManager* mgr = locator ? locator->GameMainManager.Get() : nullptr;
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

// How many purchases `budget` pays for at the current tier and the tiers that follow, with
// `freeCells` cells to put them in.
int AffordablePurchases(const std::vector<WeaponBuyInfo>& tiers, const WeaponBuyInfo* tier, int exp,
                        int budget, int freeCells) {
    int count = 0;
    while (tier && count < freeCells && budget >= tier->cost) {
        budget -= tier->cost;
        ++count;
        exp += tier->exp;
        if (exp >= tier->nextLevelNum) {
            tier = GetInRangeRef(tiers, tier->level + 1);
            exp = 0;
        }
    }
    return count;
}

template <class Cells>
int FreeCells(const Cells& cells) {
    return static_cast<int>(
        std::count_if(cells.begin(), cells.end(), [](const auto& c) { return !c.Get(); }));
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
    runner.Append(std::move(command));
    ++gestures;
}

void Autoplayer::BeforeFrame(float delta) {
    runner.BeforeFrame(delta);
    if (!runner.Done()) return;
    // A dialog pauses game time, so it is closed whatever the decision clock says.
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
    if (GameMainManager* mgr = LiveManager(); mgr && GameMainPanel::IsShown()) Plan(*mgr);
}

bool Autoplayer::CloseOpenDialog() {
    if (!DialogPanel::IsShown()) return false;
    if (auto click = ClickIfShown("DialogPanel/btnSubmit")) {
        Issue(std::move(*click));
        return true;
    }
    return false;
}

void Autoplayer::Plan(GameMainManager& mgr) {
    PlanMerges(mgr);
    PlanPurchases(mgr);
    PlanEnhancement(mgr);
    PlanTargetPayment(mgr);
}

void Autoplayer::PlanMerges(GameMainManager& mgr) {
    auto planGrid = [this, &mgr](int grid, const std::array<int, GameMainManager::GridSize>& levels,
                                 int top) {
        std::array<bool, GameMainManager::GridSize> used{};
        for (int a = 0; a < GameMainManager::GridSize; ++a) {
            if (levels[a] < 0 || levels[a] >= top || used[a]) continue;
            for (int b = a + 1; b < GameMainManager::GridSize; ++b) {
                if (used[b] || levels[b] != levels[a]) continue;
                used[a] = used[b] = true;
                // Onto the lower cell, so merged units gather at the top of the grid.
                steps.push_back([&mgr, grid, a, b]() -> std::optional<gui::ScriptCommand> {
                    const int la = grid == 0 ? LevelAt(mgr.weapons, a) : LevelAt(mgr.tools, a);
                    const int lb = grid == 0 ? LevelAt(mgr.weapons, b) : LevelAt(mgr.tools, b);
                    if (la < 0 || la != lb) return std::nullopt;
                    return DragIfShown(CellPath(grid, b), CellPath(grid, a));
                });
                break;
            }
        }
    };
    const auto& so = *mgr.so;
    planGrid(0, Levels(mgr.weapons), static_cast<int>(so.weaponBuyDataSO->weaponInfoes.size()) - 1);
    planGrid(1, Levels(mgr.tools), static_cast<int>(so.toolBuyDataSO->toolInfoes.size()) - 1);
}

void Autoplayer::PlanPurchases(GameMainManager& mgr) {
    const auto& so = *mgr.so;
    const int weaponBuys = AffordablePurchases(so.weaponBuyDataSO->weaponBuyInfos, mgr.weaponBuyInfo,
                                               mgr.weaponBuyExp, mgr.Stone(), FreeCells(mgr.weapons));
    const int toolBuys = AffordablePurchases(so.toolBuyDataSO->toolBuyInfoes, mgr.toolBuyInfo, mgr.toolBuyExp,
                                             mgr.Money(), FreeCells(mgr.tools));
    auto buy = [&mgr](bool weapon) -> std::optional<gui::ScriptCommand> {
        const WeaponBuyInfo* tier = weapon ? mgr.weaponBuyInfo : mgr.toolBuyInfo;
        const int budget = weapon ? mgr.Stone() : mgr.Money();
        const int free = weapon ? FreeCells(mgr.weapons) : FreeCells(mgr.tools);
        if (!tier || budget < tier->cost || free == 0) return std::nullopt;
        return ClickIfShown(weapon ? "GameMainPanel/btnBuy0" : "GameMainPanel/btnBuy1");
    };
    for (int i = 0; i < std::max(weaponBuys, toolBuys); ++i) {
        if (i < weaponBuys) steps.push_back([buy] { return buy(true); });
        if (i < toolBuys) steps.push_back([buy] { return buy(false); });
    }
    // The lowest unit of each side, when the level-up button offers it and it is affordable.
    auto levelUp = [&mgr](bool weapon) -> std::optional<gui::ScriptCommand> {
        if (!GameMainPanel::IsShown()) return std::nullopt;
        GameMainPanel* panel = GameMainPanel::Instance();
        const bool offered =
            weapon ? panel->weaponToLevelUp.Get() != nullptr : panel->toolToLevelUp.Get() != nullptr;
        const int price = weapon ? panel->weaponPrize : panel->toolPrize;
        const int budget = weapon ? mgr.Stone() : mgr.Money();
        if (!offered || budget < price) return std::nullopt;
        return ClickIfShown(weapon ? "GameMainPanel/btnLevelUp0" : "GameMainPanel/btnLevelUp1");
    };
    steps.push_back([levelUp] { return levelUp(true); });
    steps.push_back([levelUp] { return levelUp(false); });
}

void Autoplayer::PlanEnhancement(GameMainManager& mgr) {
    // The cheapest enhancement the stone left after this round's purchases pays for.
    auto cheapest = [&mgr]() -> int {
        const auto& soes = mgr.so->enhanceDataSO->soes;
        int best = -1, bestPrice = 0;
        for (std::size_t i = 0; i < soes.size(); ++i) {
            auto it = mgr.enhanceItems.find(soes[i]->saveKey);
            if (it == mgr.enhanceItems.end() || it->second->IsMax()) continue;
            const int price = it->second->Price();
            if (price <= mgr.Stone() && (best < 0 || price < bestPrice)) {
                best = static_cast<int>(i);
                bestPrice = price;
            }
        }
        return best;
    };
    auto chosen = std::make_shared<int>(-1);
    steps.push_back([cheapest, chosen]() -> std::optional<gui::ScriptCommand> {
        *chosen = cheapest();
        if (*chosen < 0) return std::nullopt;
        return ClickIfShown("GameMainPanel/btnBuff");
    });
    steps.push_back([chosen]() -> std::optional<gui::ScriptCommand> {
        if (*chosen < 0) return std::nullopt;
        return ClickIfShown("EnhancePanel/lstItems/" + std::to_string(*chosen));
    });
    steps.push_back([chosen]() -> std::optional<gui::ScriptCommand> {
        if (*chosen < 0) return std::nullopt;
        return ClickIfShown("EnhancePanel/btnSubmit");
    });
    steps.push_back([] { return ClickIfShown("EnhancePanel/btnCancel"); });
}

void Autoplayer::PlanTargetPayment(GameMainManager& mgr) {
    // Money goes to the target once the digger side has what it needs: when it pays the whole
    // rest, or when it is well above the next digger's price and the level-up.
    auto worthPaying = [&mgr]() {
        const auto& items = mgr.so->gTargetSO->items;
        if (mgr.tarIndex >= static_cast<int>(items.size()) || mgr.Money() <= 0) return false;
        const int remaining = items[static_cast<std::size_t>(mgr.tarIndex)].cost - mgr.tarHasSend;
        const long reserve = 2L * (static_cast<long>(mgr.toolBuyInfo->cost) +
                                   (GameMainPanel::IsShown() ? GameMainPanel::Instance()->toolPrize : 0));
        return mgr.Money() >= remaining || mgr.Money() > reserve;
    };
    auto paying = std::make_shared<bool>(false);
    steps.push_back([worthPaying, paying]() -> std::optional<gui::ScriptCommand> {
        *paying = worthPaying();
        if (!*paying) return std::nullopt;
        return ClickIfShown("GameMainPanel/btnTarget");
    });
    steps.push_back([paying]() -> std::optional<gui::ScriptCommand> {
        if (!*paying) return std::nullopt;
        return ClickIfShown("GameTargetPanel/btnSubmit");
    });
    // A completed target closes its panel and opens a dialog (closed on the next frame).
    steps.push_back([] { return ClickIfShown("GameTargetPanel/btnCancel"); });
}

}  // namespace app
