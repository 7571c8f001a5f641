#include "ui/GameMainPanel.h"

#include <algorithm>
#include <charconv>

#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "framework/EventManager.h"
#include "framework/GameLocator.h"
#include "framework/GameMathUtils.h"
#include "gameplay/GameMainManager.h"
#include "gameplay/MergeGrid.h"
#include "gameplay/MobEntity.h"
#include "gameplay/ToolEntity.h"
#include "gameplay/WeaponEntity.h"
#include "gameplay/WorldData.h"
#include "gameplay_framework/AchievementSO.h"
#include "platform/engine/Application.h"
#include "platform/engine/Language.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/gui/DragDrop.h"
#include "platform/gui/Stage.h"
#include "platform/gui/Transition.h"
#include "platform/render/Sprite.h"
#include "ui/DialogPanel.h"
#include "ui/EnhancePanel.h"
#include "ui/GameTargetPanel.h"
#include "ui/GuiUtils.h"
#include "ui/HowToPlayPanel.h"
#include "ui/SettingPanel.h"
#include "ui/TipsPanel.h"

using engine::Tr;

namespace {

// The unit the level-up button of one grid raises, the buy record whose experience a level-up
// gives, and the price; no unit when the grid is empty, its lowest unit is at the top level, or
// the price does not fit in an int.
struct LevelUpChoice {
    // Negative means there is no unit to raise; callers test this field before using the others.
    int slot = -1;
    const WeaponBuyInfo* buyInfo = nullptr;
    int price = 0;
};

template <class Entity, class Info>
LevelUpChoice ChooseLevelUp(const std::array<engine::Handle<Entity>, GameMainManager::GridSize>& slots,
                            const std::vector<Info>& infos, const std::vector<WeaponBuyInfo>& buyInfos,
                            const WeaponBuyInfo* currentBuy) {
    LevelUpChoice choice;
    const Info* current = nullptr;
    // The lowest level wins; among equals the lowest slot.
    for (int i = 0; i < GameMainManager::GridSize; ++i) {
        const Entity* unit = slots[static_cast<std::size_t>(i)].Get();
        if (!unit || !unit->info) continue;
        if (!current || unit->info->level < current->level) {
            current = unit->info;
            choice.slot = i;
        }
    }
    if (!current || !currentBuy) return {};
    const Info* next = GetInRangeRef(infos, current->level + 1);
    if (next == current) return {};  // the top level
    const int d = next->level - currentBuy->level;
    std::int64_t price = 0;
    if (d >= 2) {
        // Each level above the one past the buy level doubles the buy price. A price beyond the
        // currency cap is never affordable; the button is cleared as at the top level.
        if (d - 1 >= 31) return {};
        price = (std::int64_t{1} << (d - 1)) * currentBuy->cost;
    } else {
        const WeaponBuyInfo* atLevel = SafeGetRef(buyInfos, current->level);
        if (!atLevel) return {};
        price = atLevel->cost;
    }
    if (price > GameMainManager::CurrencyCap || price < 0) return {};
    choice.price = static_cast<int>(price);
    choice.buyInfo = GetInRangeRef(buyInfos, current->level);
    return choice;
}

// How a level reads on the screen, the same in the buy bar and on every unit's badge: the
// level as the tables count it.
std::string ShownLevel(int level) {
    return std::to_string(level);
}

// The pages of a cell's drag controller.
enum DragLook { NoLook = 0, MergeLook = 1, SwapLook = 2, SourceLook = 3 };

// Pads to two digits but never cuts: 7 gives 07 and 123 gives 123. Sixteen characters are enough
// for a 32-bit int with its sign.
std::string TwoDigits(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

// Shows the grid unit's sprite in a cell's icon, or clears it for an empty slot. A sprite that
// does not exist shows nothing (the loader logs it once).
void ShowIcon(gui::Loader& icon, const std::string* spriteUrl, const char* folder) {
    if (!spriteUrl) {
        icon.SetUrl("");
        return;
    }
    icon.SetTexture(GuiUtils::GetUiTexture(render::Sprite::Load(std::string(folder) + *spriteUrl)));
}

// Without a buy record the label keeps the text it had.
void ShowBuyPrice(UI_ResFloatText& label, const WeaponBuyInfo* buy) {
    if (buy) label.m_text->SetText(GameMathUtils::ToFormatNumber(buy->cost));
}

// The manager with the grid data loaded (every table lookup of this panel goes through it).
bool HasGridData(const GameMainManager* m) {
    // The current buy records are not covered by this test; callers check them separately.
    return m && m->so && m->so->weaponBuyDataSO && m->so->toolBuyDataSO;
}

// One side of the screen with everything that differs between the two: its widgets, the
// manager's grid, tables, purchase state and currency, the panel's level-up choice and the
// texts. Side 0 is the weapons (paid in stone), side 1 the diggers (paid in money).
template <class Unit, class Info>
struct PanelSide {
    using Record = Info;  // what a cell of this side carries
    // The view's widgets of this side.
    gui::List* UI_GameMainPanel::*cells;
    UI_BuyButton* UI_GameMainPanel::*buyButton;
    UI_ResFloatText* UI_GameMainPanel::*buyPrice;
    UI_BuyButton* UI_GameMainPanel::*levelUpButton;
    UI_ResFloatText* UI_GameMainPanel::*levelUpPrice;
    UI_ExpBar* UI_GameMainPanel::*expBar;
    // The manager's grid and purchase tier; the tables are read only with the grid data loaded.
    std::array<engine::Handle<Unit>, GameMainManager::GridSize> GameMainManager::*units;
    const WeaponBuyInfo* GameMainManager::*buyInfo;
    int GameMainManager::*buyExp;
    const std::vector<Info>& (*levels)(const GameMainManager&);
    const std::vector<WeaponBuyInfo>& (*buyLevels)(const GameMainManager&);
    // The currency it is paid in, and what the manager does with a unit of this side.
    int (GameMainManager::*currency)() const;
    void (GameMainManager::*setCurrency)(int);
    GameMainManager::AddResult (GameMainManager::*add)(const Info*);
    GameMainManager::MergeResult (GameMainManager::*operation)(int, int, int, int);
    bool (GameMainManager::*levelUp)(Unit*);
    // The panel's level-up choice of this side.
    engine::Handle<Unit> GameMainPanel::*toLevelUp;
    const WeaponBuyInfo* GameMainPanel::*levelUpBuyInfo;
    int GameMainPanel::*prize;
    const char* spriteFolder;
    const char* cannotPayPurchase;
    const char* cannotPayLevelUp;
};

const PanelSide<WeaponEntity, WeaponInfo> WeaponSide{
    &UI_GameMainPanel::m_lstItem0,
    &UI_GameMainPanel::m_btnBuy0,
    &UI_GameMainPanel::m_lblBuy0,
    &UI_GameMainPanel::m_btnLevelUp0,
    &UI_GameMainPanel::m_lblLevelUp0,
    &UI_GameMainPanel::m_barExp0,
    &GameMainManager::weapons,
    &GameMainManager::weaponBuyInfo,
    &GameMainManager::weaponBuyExp,
    [](const GameMainManager& m) -> const std::vector<WeaponInfo>& {
        return m.so->weaponBuyDataSO->weaponInfoes;
    },
    [](const GameMainManager& m) -> const std::vector<WeaponBuyInfo>& {
        return m.so->weaponBuyDataSO->weaponBuyInfos;
    },
    &GameMainManager::Stone,
    &GameMainManager::Stone,
    &GameMainManager::WeaponAdd,
    &GameMainManager::WeaponOperation,
    &GameMainManager::LevelUpWeapon,
    &GameMainPanel::weaponToLevelUp,
    &GameMainPanel::weaponBuyInfo,
    &GameMainPanel::weaponPrize,
    "Sprites/Weapons/",
    engine::TrLater("石料不足！"),
    engine::TrLater("石料不够！"),
};

const PanelSide<ToolEntity, ToolInfo> ToolSide{
    &UI_GameMainPanel::m_lstItem1,
    &UI_GameMainPanel::m_btnBuy1,
    &UI_GameMainPanel::m_lblBuy1,
    &UI_GameMainPanel::m_btnLevelUp1,
    &UI_GameMainPanel::m_lblLevelUp1,
    &UI_GameMainPanel::m_barExp1,
    &GameMainManager::tools,
    &GameMainManager::toolBuyInfo,
    &GameMainManager::toolBuyExp,
    [](const GameMainManager& m) -> const std::vector<ToolInfo>& { return m.so->toolBuyDataSO->toolInfoes; },
    [](const GameMainManager& m) -> const std::vector<WeaponBuyInfo>& {
        return m.so->toolBuyDataSO->toolBuyInfoes;
    },
    &GameMainManager::Money,
    &GameMainManager::Money,
    &GameMainManager::ToolAdd,
    &GameMainManager::ToolOperation,
    &GameMainManager::LevelUpTool,
    &GameMainPanel::toolToLevelUp,
    &GameMainPanel::toolBuyInfo,
    &GameMainPanel::toolPrize,
    "Sprites/Tools/",
    engine::TrLater("金钱不足！"),
    engine::TrLater("金币不够！"),
};

// Runs `rule` with the description of side 0 (weapons) or 1 (diggers); any other side is a
// caller's fault, logged, and runs nothing.
template <class Rule>
void OnSide(int side, Rule&& rule) {
    if (side == 0)
        rule(WeaponSide);
    else if (side == 1)
        rule(ToolSide);
    else
        engine::Log::Error("GameMainPanel: no side " + std::to_string(side));
}

}  // namespace

void GameMainPanel::OnInit() {
    BaseView::OnInit();
    if (!view) return;
    for (int side : {0, 1})
        BindSide(side);
    RegisterEvents();
    view->m_btnBuff->onClick.Set([] { EnhancePanel::CreateIfNull(); });
    view->m_btnSet->onClick.Set([] { SettingPanel::CreateIfNull(); });
    view->m_btnTarget->onClick.Set([] { GameTargetPanel::CreateIfNull(); });
    view->m_btnHelp->onClick.Set([] { HowToPlayPanel::CreateIfNull(); });
    if (GameMainManager* m = mgr(); m && m->so && m->so->battleCaveDataSO)
        view->m_caveInfoCom->m_barTimer->SetMax(static_cast<float>(m->so->battleCaveDataSO->fightBossTime));
    view->m_btnQuit->onClick.Set([this] { OnQuitClicked(); });
    // Escape asks what the quit button asks: save, then the dialog.
    gui::Stage::Instance().SetEscapeAction(*this, [this] { OnQuitClicked(); });
    // It will hold many floating resource texts.
    view->m_conRes->SetBatchingEnabled(true);
    // Every button press of the game answers with a click, on whichever panel it is.
    // It holds nothing of the panel, so it is safe after a panel that the stage tore down.
    gui::Stage::Instance().SetButtonClickObserver([](gui::Button&) {
        if (GameMainManager* m = GameLocator::LiveMainManager(); m && m->so)
            m->so->soundCatalogs.agButton.Play();
    });
}

// A panel destroyed without Dispose (the stage torn down) drops its subscriptions with them.
GameMainPanel::~GameMainPanel() = default;

void GameMainPanel::Dispose() {
    UnregisterEvents();
    gui::Stage::Instance().ClearEscapeAction(*this);
    gui::Stage::Instance().SetButtonClickObserver(nullptr);
    BaseView::Dispose();
}

GameMainManager* GameMainPanel::mgr() const {
    return GameLocator::LiveMainManager();
}

// ---- events ----

void GameMainPanel::RegisterEvents() {
    EventManager* events = GameLocator::LiveEventManager();
    if (!events || !subscriptions.empty()) return;
    using L = EventManager::PlainListener;
    for (GameEventType type :
         {GameEventType::OnWeaponAdded, GameEventType::OnWeaponMerge, GameEventType::OnWeaponMoved})
        subscriptions.push_back(events->Subscribe(type, L::Of(this, &GameMainPanel::RefreshWeapon)));
    for (GameEventType type :
         {GameEventType::OnToolAdded, GameEventType::OnToolMerge, GameEventType::OnToolMoved})
        subscriptions.push_back(events->Subscribe(type, L::Of(this, &GameMainPanel::RefreshTool)));
    subscriptions.push_back(
        events->Subscribe(GameEventType::CurrencyChanged, L::Of(this, &GameMainPanel::__OnCurrencyChanged)));
    eventsFrame = engine::Time::FrameCount();
    subscriptions.push_back(
        events->Subscribe(GameEventType::OnAchievementCompleted,
                          EventManager::ContextListener::Of(this, &GameMainPanel::__OnAchievementCompleted)));
}

void GameMainPanel::__OnAchievementCompleted(EventManager::EventContext& context) {
    // Achievements that the loaded game already meets complete in the frame in which the game
    // starts: only those reached in play get a notice.
    const AchievementItem* const* item = std::any_cast<AchievementItem*>(&context.data);
    if (engine::Time::FrameCount() == eventsFrame || !item || !*item || !(*item)->so) return;
    TipsPanel::Instance()->AddTip(Tr("达成成就：") + Tr((*item)->so->displayName));
}

void GameMainPanel::UnregisterEvents() {
    subscriptions.clear();
}

void GameMainPanel::__OnCurrencyChanged() {
    UpdateMoney();
    UpdateStone();
    for (int side : {0, 1})
        UpdateAffordable(side);
}

// ---- grids ----

void GameMainPanel::BindSide(int side) {
    OnSide(side, [this, side](const auto& s) {
        gui::List& list = *(view->*s.cells);
        for (int i = 0; i < list.NumItems(); ++i) {
            auto* cell = dynamic_cast<UI_NormalItemView*>(list.GetChildAt(i));
            if (!cell) continue;
            cell->onTouchBegin.Add([this, cell](gui::EventContext& e) { StartCellDrag(*cell, e.touchId); });
            cell->onDrop.Add([this, side, cell](gui::EventContext& e) { OnDropped(side, *cell, e.data); });
        }
        list.itemRenderer = [this, side](int index, gui::Widget& item) { RenderCell(side, index, item); };
        (view->*s.buyButton)->onClick.Set([this, side] { OnBuyClicked(side); });
        (view->*s.levelUpButton)->onClick.Set([this, side] { LevelUpClicked(side); });
    });
}

void GameMainPanel::StartCellDrag(UI_NormalItemView& cell, int touchId) {
    gui::DragDropManager& drag = gui::DragDropManager::Instance();
    if (drag.IsDragging()) return;
    // The agent looks exactly like the cell's icon.
    const gui::Loader& icon = *cell.m_imgIcon;
    gui::Loader& agent = drag.DragAgent();
    agent.SetSize(icon.Width(), icon.Height());
    agent.align = icon.align;
    agent.verticalAlign = icon.verticalAlign;
    agent.fill = icon.fill;
    drag.StartDrag(&cell, icon.GetTexture(), cell.data, touchId);
    // Only a unit is previewed: a drag from an empty cell moves nothing.
    const auto* carried = std::any_cast<CellData>(&cell.data);
    dragSource = drag.IsDragging() && carried && carried->record.has_value() ? &cell : nullptr;
}

void GameMainPanel::OnDropped(int side, const UI_NormalItemView& cell, const std::any& dragData) {
    OnSide(side, [&](const auto& s) {
        const auto* src = std::any_cast<CellData>(&dragData);
        const auto* dst = std::any_cast<CellData>(&cell.data);
        if (!src || !dst) return;
        // Only a unit of this side may land on its grid; an empty source moves nothing.
        using Record = typename std::remove_cvref_t<decltype(s)>::Record;
        const auto* record = std::any_cast<const Record*>(&src->record);
        if (!record || !*record) return;
        // The operation redraws the grid, which replaces the cells' data: the target is kept.
        const int target = MergeGrid::CellIndex(dst->x, dst->y);
        GameMainManager* m = mgr();
        if (m && (m->*s.operation)(src->x, src->y, dst->x, dst->y) == GameMainManager::MergeResult::Merge)
            PopCell(side, target);
    });
}

void GameMainPanel::PopCell(int side, int slot) {
    OnSide(side, [&](const auto& s) {
        if (!view) return;
        auto* cell = dynamic_cast<UI_NormalItemView*>((view->*s.cells)->GetChildAt(slot));
        if (cell && cell->m_tPop) cell->m_tPop->Play();
    });
}

void GameMainPanel::OnWeaponFired(const WeaponEntity& weapon) {
    GameMainManager* m = mgr();
    if (!view || !m) return;
    for (int i = 0; i < GameMainManager::GridSize; ++i) {
        if (m->weapons[static_cast<std::size_t>(i)].Get() != &weapon) continue;
        auto* cell = dynamic_cast<UI_NormalItemView*>(view->m_lstItem0->GetChildAt(i));
        // A pop in progress is left to finish: the kick would cut it short.
        if (cell && cell->m_tKick && !(cell->m_tPop && cell->m_tPop->IsPlaying())) cell->m_tKick->Play();
        return;
    }
}

void GameMainPanel::OnUpdate() {
    if (!view) return;
    ShowDragPreview();
    if (view->m_firstBuyHint && view->m_firstBuyHint->Visible() && view->m_tFirstBuy &&
        !view->m_tFirstBuy->IsPlaying())
        view->m_tFirstBuy->Play();
}

UI_NormalItemView* GameMainPanel::CellUnderDrag() const {
    const gui::DragDropManager& drag = gui::DragDropManager::Instance();
    gui::Stage& stage = gui::Stage::Instance();
    for (gui::Widget* w = stage.HitTest(stage.TouchPosition(drag.TouchId())); w; w = w->Parent()) {
        auto* cell = dynamic_cast<UI_NormalItemView*>(w);
        if (cell && (cell->Parent() == view->m_lstItem0 || cell->Parent() == view->m_lstItem1)) return cell;
    }
    return nullptr;
}

namespace {
// A grid's cell view, known by its exact class (a final one): a comparison of types, where a
// cast would search the class tree, for every cell on every frame.
UI_NormalItemView* AsCell(gui::Widget* w) {
    return w && typeid(*w) == typeid(UI_NormalItemView) ? static_cast<UI_NormalItemView*>(w) : nullptr;
}
}  // namespace

void GameMainPanel::ShowDragPreview() {
    if (!gui::DragDropManager::Instance().IsDragging()) dragSource = nullptr;
    const UI_NormalItemView* source = dragSource.Get();
    // Without a drag every cell shows nothing, as they have since the last frame that
    // cleared them: nothing to look at (every frame but those of a drag and the one after).
    if (!source && !dragLooksShown) return;
    dragLooksShown = source != nullptr;
    const UI_NormalItemView* target = source ? CellUnderDrag() : nullptr;
    GameMainManager* m = mgr();
    for (int side : {0, 1})
        OnSide(side, [&](const auto& s) {
            gui::List& list = *(view->*s.cells);
            // A drop onto the other grid does nothing: it shows nothing either.
            const bool ownGrid = source && target && source->Parent() == &list && target->Parent() == &list;
            for (int i = 0; i < list.NumItems(); ++i) {
                auto* cell = AsCell(list.GetChildAt(i));
                if (!cell || !cell->m_cDrag) continue;
                int look = NoLook;
                if (cell == source) {
                    look = SourceLook;
                } else if (ownGrid && cell == target && HasGridData(m)) {
                    using Record = typename std::remove_cvref_t<decltype(s)>::Record;
                    const auto level = [](const UI_NormalItemView& c) {
                        const auto* carried = std::any_cast<CellData>(&c.data);
                        const auto* record =
                            carried ? std::any_cast<const Record*>(&carried->record) : nullptr;
                        return record && *record ? (*record)->level : MergeGrid::NoUnit;
                    };
                    const int count = static_cast<int>(s.levels(*m).size());
                    switch (MergeGrid::Decide(list.GetChildIndex(*source), i, level(*source), level(*cell),
                                              count)) {
                        case MergeGrid::Outcome::Merge:
                            look = MergeLook;
                            break;
                        case MergeGrid::Outcome::Swap:
                            look = SwapLook;
                            break;
                        default:
                            break;
                    }
                }
                if (cell->m_cDrag->SelectedIndex() != look) cell->m_cDrag->SetSelectedIndex(look);
            }
        });
}

void GameMainPanel::RenderCell(int side, int index, gui::Widget& item) {
    OnSide(side, [&](const auto& s) {
        auto* cell = dynamic_cast<UI_NormalItemView*>(&item);
        GameMainManager* m = mgr();
        if (!cell || !m || index < 0 || index >= GameMainManager::GridSize) return;
        const auto* unit = (m->*s.units)[static_cast<std::size_t>(index)].Get();
        const auto* record = unit ? unit->info : nullptr;
        CellData cellData{index % GameMainManager::GridColumns, index / GameMainManager::GridColumns, {}};
        if (record) cellData.record = record;
        cell->data = std::move(cellData);
        ShowIcon(*cell->m_imgIcon, record ? &record->spriteUrl : nullptr, s.spriteFolder);
        if (cell->m_lblLevel) cell->m_lblLevel->SetText(record ? "Lv." + ShownLevel(record->level) : "");
    });
}

void GameMainPanel::Refresh() {
    RefreshWeapon();
    RefreshTool();
    UpdateStone();
    UpdateMoney();
    UpdateToolExp();
    UpdateWeaponExp();
    UpdateCaveInfo();
}

void GameMainPanel::RefreshSide(int side) {
    OnSide(side, [&](const auto& s) {
        if (!view) return;
        gui::List& list = *(view->*s.cells);
        list.SetNumItems(list.NumItems());
        if (GameMainManager* m = mgr()) ShowBuyPrice(*(view->*s.buyPrice), m->*s.buyInfo);
        UpdateLevelUpButton(side);
        UpdateAffordable(side);
    });
}

void GameMainPanel::UpdateAffordable(int side) {
    OnSide(side, [&](const auto& s) {
        GameMainManager* m = mgr();
        if (!view || !m) return;
        const int have = (m->*s.currency)();
        const WeaponBuyInfo* buy = m->*s.buyInfo;
        GuiUtils::ShowAffordable(*(view->*s.buyButton), buy && have >= buy->cost);
        // A cleared level-up button is disabled already: it is not also veiled.
        GuiUtils::ShowAffordable(*(view->*s.levelUpButton),
                                 !(this->*s.toLevelUp).Get() || have >= this->*s.prize);
    });
    if (side == 0) UpdateFirstBuyHint();
}

void GameMainPanel::UpdateFirstBuyHint() {
    GameMainManager* m = mgr();
    if (!view || !view->m_firstBuyHint) return;
    const bool empty =
        m && std::none_of(m->weapons.begin(), m->weapons.end(), [](const auto& w) { return w.Get(); });
    const bool show = empty && HasGridData(m) && m->weaponBuyInfo && m->Stone() >= m->weaponBuyInfo->cost;
    view->m_firstBuyHint->SetVisible(show);
    if (!show && view->m_tFirstBuy) view->m_tFirstBuy->Stop(false);
}

void GameMainPanel::InjectData(WorldData& worldData) {
    if (!view) return;
    for (int i = 0; i < 5; ++i) {
        // The children pMob_0 to pMob_4 mark the spawn points; a missing one yields a default
        // position and does not stop the others.
        const gui::Widget* mob = view->GetChild("pMob_" + std::to_string(i));
        worldData.mobSpawnPos[static_cast<std::size_t>(i)] =
            mob ? GuiUtils::LocalToWorld(*mob, {0, 0}) : engine::Vec3{};
    }
    gui::List& tools = *view->m_lstItem1;
    // Brings the list's layout up to date first, because the cell positions read below depend on
    // it.
    tools.EnsureBoundsCorrect();
    for (int i = 0; i < GameMainManager::GridSize; ++i) {
        const gui::Widget* cell = tools.GetChildAt(i);
        // Tools use the centre of their cell, unlike the markers, which use their local origin: a
        // 100 by 80 cell gives the local point (50, 40).
        worldData.toolEntSpawnPos[static_cast<std::size_t>(i)] =
            cell ? GuiUtils::LocalToWorld(*cell, {cell->Width() * 0.5f, cell->Height() * 0.5f})
                 : engine::Vec3{};
    }
    worldData.blockSpawnPos = GuiUtils::LocalToWorld(*view->m_digGround, {0, 0});
    worldData.blockWidth = view->m_digGround->Width();
    worldData.blockHeight = view->m_digGround->Height();
    worldData.shootPoint = GuiUtils::LocalToWorld(*view->m_pShootPoint, {0, 0});
    // Comes last, when the positions and sizes above are filled in.
    worldData.AfterInjectData();
}

void GameMainPanel::OnQuitClicked() {
    // The game is saved before the player is asked anything, and the question says whether
    // that worked (the log has the reason when it did not).
    GameMainManager* m = mgr();
    const bool saved = m && m->SaveGame();
    DialogPanel::Instance()->SetData(
        DialogPanel::DialogType::SubmitAndCancel, Tr("提示"),
        saved ? Tr("游戏已保存！\n需要退出游戏吗？") : Tr("游戏未能保存！\n需要退出游戏吗？"),
        [] { engine::Application::Quit(); }, nullptr);
}

// ---- buying ----

void GameMainPanel::OnBuyClicked(int side) {
    OnSide(side, [&](const auto& s) {
        GameMainManager* m = mgr();
        if (!HasGridData(m) || !(m->*s.buyInfo)) return;
        const WeaponBuyInfo* buy = m->*s.buyInfo;
        const int price = buy->cost;
        if ((m->*s.currency)() < price) {
            TipsPanel::Instance()->AddTip(Tr(s.cannotPayPurchase));
            return;
        }
        const auto* record = SafeGetRef(s.levels(*m), buy->level);
        if ((m->*s.add)(record) == GameMainManager::AddResult::Full) {
            TipsPanel::Instance()->AddTip(Tr("空间已满！"));
            return;
        }
        (m->*s.setCurrency)((m->*s.currency)() - price);
        m->so->soundCatalogs.agBuy.Play();
        AddExp(side, false);
    });
}

// ---- experience ----

void GameMainPanel::AddExp(int side, bool fromLevelUpButton) {
    OnSide(side, [&](const auto& s) {
        GameMainManager* m = mgr();
        if (!view || !HasGridData(m) || !(m->*s.buyInfo)) return;
        const WeaponBuyInfo* buy = m->*s.buyInfo;
        const WeaponBuyInfo* source = fromLevelUpButton ? this->*s.levelUpBuyInfo : buy;
        m->*s.buyExp += source ? source->exp : 0;
        // At most one buy level per call; the surplus is dropped.
        if (m->*s.buyExp >= buy->nextLevelNum) {
            m->*s.buyInfo = GetInRangeRef(s.buyLevels(*m), buy->level + 1);
            m->*s.buyExp = 0;
            // The buy price follows the buy level: show the new one now, not at the next change
            // of the grid (the purchase that moved it redrew the grid before paying).
            ShowBuyPrice(*(view->*s.buyPrice), m->*s.buyInfo);
            UpdateAffordable(side);
        }
        UpdateExp(side);
    });
}

namespace {

void ShowExp(UI_ExpBar& bar, const WeaponBuyInfo& buy, int exp) {
    bar.m_lblLevel->SetVar("value", ShownLevel(buy.level)).FlushVars();
    bar.m_lblExp->SetVar("value", std::to_string(exp))
        .SetVar("max", std::to_string(buy.nextLevelNum))
        .FlushVars();
    bar.SetMax(static_cast<float>(buy.nextLevelNum));
    bar.SetValue(static_cast<float>(exp));
}

}  // namespace

void GameMainPanel::UpdateExp(int side) {
    OnSide(side, [&](const auto& s) {
        GameMainManager* m = mgr();
        if (view && m && m->*s.buyInfo) ShowExp(*(view->*s.expBar), *(m->*s.buyInfo), m->*s.buyExp);
    });
}

// ---- level-up ----

void GameMainPanel::ClearLevelUpButton(UI_BuyButton& button, UI_ResFloatText& price) {
    price.SetVisible(false);
    button.SetEnabled(false);
}

void GameMainPanel::UpdateLevelUpButton(int side) {
    OnSide(side, [&](const auto& s) {
        this->*s.toLevelUp = nullptr;
        this->*s.levelUpBuyInfo = nullptr;
        this->*s.prize = 0;
        GameMainManager* m = mgr();
        if (!view) return;
        const LevelUpChoice choice =
            HasGridData(m) ? ChooseLevelUp(m->*s.units, s.levels(*m), s.buyLevels(*m), m->*s.buyInfo)
                           : LevelUpChoice{};
        UI_BuyButton& button = *(view->*s.levelUpButton);
        UI_ResFloatText& price = *(view->*s.levelUpPrice);
        if (choice.slot < 0) {
            ClearLevelUpButton(button, price);
            return;
        }
        this->*s.toLevelUp = (m->*s.units)[static_cast<std::size_t>(choice.slot)];
        this->*s.prize = choice.price;
        this->*s.levelUpBuyInfo = choice.buyInfo;
        button.SetEnabled(true);
        price.SetVisible(true);
        price.m_text->SetText(GameMathUtils::ToFormatNumber(this->*s.prize));
    });
}

void GameMainPanel::LevelUpClicked(int side) {
    OnSide(side, [&](const auto& s) {
        GameMainManager* m = mgr();
        auto* unit = (this->*s.toLevelUp).Get();
        if (!m || !unit || !(this->*s.levelUpBuyInfo)) return;
        const int price = this->*s.prize;
        if ((m->*s.currency)() < price) {
            TipsPanel::Instance()->AddTip(Tr(s.cannotPayLevelUp));
            return;
        }
        AddExp(side, true);
        (m->*s.setCurrency)((m->*s.currency)() - price);
        const auto& units = m->*s.units;
        const auto slot =
            std::find_if(units.begin(), units.end(), [unit](const auto& u) { return u.Get() == unit; });
        if ((m->*s.levelUp)(unit) && slot != units.end())
            PopCell(side, static_cast<int>(slot - units.begin()));
    });
}

// ---- heads-up texts ----

void GameMainPanel::UpdateMoney() {
    if (GameMainManager* m = mgr()) SetMoney(m->Money());
}

void GameMainPanel::UpdateStone() {
    if (GameMainManager* m = mgr()) SetStone(m->Stone());
}

void GameMainPanel::SetMoney(int money) {
    if (view) view->m_lblRes0->SetVar("value", GameMathUtils::ToFormatNumber(money)).FlushVars();
}

void GameMainPanel::SetStone(int stone) {
    if (view) view->m_lblRes1->SetVar("value", GameMathUtils::ToFormatNumber(stone)).FlushVars();
}

void GameMainPanel::UpdateCaveInfo() {
    GameMainManager* m = mgr();
    if (!view || !m) return;
    view->m_lblCaveLevel->SetText(std::to_string(m->curCaveLevel));
    UI_CaveInfoCom& info = *view->m_caveInfoCom;
    if (MobEntity* boss = m->mobBoss.Get(); m->hasSpawnBoss && boss) {
        info.m_cStatus->SetSelectedIndex(1);
        info.m_barHealth->SetMax(static_cast<float>(boss->attributeSet.MaxHP().IntValue()));
        info.m_barHealth->SetValue(static_cast<float>(boss->attributeSet.HP().IntValue()));
        UpdateBossHealthText(boss->attributeSet.HP().IntValue(), boss->attributeSet.MaxHP().IntValue());
        UpdateBossSecondsText(m->bossTimer);
        return;
    }
    info.m_cStatus->SetSelectedIndex(0);
    // The count is shown against a fixed 20, whatever the wave's length in the cave data.
    info.m_lblNum->SetVar("value", std::to_string(m->beatMobCount)).SetVar("max", "20").FlushVars();
}

void GameMainPanel::UpdateBossTimer() {
    GameMainManager* m = mgr();
    if (!view || !m) return;
    view->m_caveInfoCom->m_barTimer->SetValue(m->bossTimer);
    UpdateBossSecondsText(m->bossTimer);
}

void GameMainPanel::UpdateTimer() {
    GameMainManager* m = mgr();
    if (!view || !m) return;
    view->m_lblPlayTime->SetVar("h", TwoDigits(m->PlayHour()))
        .SetVar("m", TwoDigits(m->PlayMinute()))
        .SetVar("s", TwoDigits(m->PlaySecond()))
        .FlushVars();
}

void GameMainPanel::SetDepthText(float value) {
    if (!view) return;
    // Every frame of a dig: the same text as printf's "%.2f", without parsing a format.
    char text[32];
#if defined(__cpp_lib_to_chars)
    const auto written =
        std::to_chars(text, text + sizeof text - 1, static_cast<double>(value), std::chars_format::fixed, 2);
    *written.ptr = '\0';
#else
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
#endif
    // Most frames of a dig show the same depth as the one before.
    static const std::string Name = "value";
    if (view->m_lblDepth->ShowsVar(Name, text)) return;
    view->m_lblDepth->SetVar(Name, text).FlushVars();
}

void GameMainPanel::ToggleStoneReady(bool status) {
    if (view) view->m_cStoneReady->SetSelectedIndex(status ? 1 : 0);
}

void GameMainPanel::AddResourceTip(ResourceType type, int value, engine::Vec3 worldPos) {
    // The floating text's pages are money (0) and stone (1), the reverse of the enumeration.
    InternalAddTip(value, worldPos, type == ResourceType::Stone ? 1 : 0);
}

namespace {

// How far the floating amount's text rises over its transition, read from the package.
float FloatingTipRise(const UI_ResFloatText& tip) {
    float rise = 0;
    if (!tip.m_t0) return rise;
    for (const gui::TransitionItem& key : tip.m_t0->items)
        if (key.property == gui::TweenProperty::XY && key.target == "text")
            rise = std::max(rise, key.from[1] - key.to[1]);
    return rise;
}

}  // namespace

gui::Vec2 GameMainPanel::FloatingTipPosition(const UI_ResFloatText& tip, gui::Vec2 at, int resType) const {
    // Where it was earned, but inside the area of its kind over the whole of its rise: money
    // stays clear of the heads-up bar and the cave information, stone of the depth readout.
    const gui::Widget* area = view->GetChild(resType == 0 ? "pResArea0" : "pResArea1");
    if (!area) return at;
    const gui::Vec2 corner = area->LocalToRoot({0, 0}) - view->m_conRes->LocalToRoot({0, 0});
    const gui::Box text = tip.m_text->TextBox(1.0f);
    const float right = tip.m_text->X() + text.x + text.width;
    const float rise = FloatingTipRise(tip);
    const auto clamp = [](float v, float low, float high) { return std::max(low, std::min(v, high)); };
    return {clamp(at.x, corner.x, corner.x + area->Width() - right),
            clamp(at.y, corner.y + rise, corner.y + area->Height() - tip.Height())};
}

GameMainPanel::TipLook GameMainPanel::LookOf(const UI_ResFloatText& tip) {
    TipLook look;
    for (int i = 0; i < tip.NumChildren(); ++i) {
        const gui::Widget& child = *tip.GetChildAt(i);
        look.children.push_back({{child.X(), child.Y()}, child.Scale(), child.Alpha(), child.Visible()});
    }
    for (int i = 0; i < tip.NumControllers(); ++i)
        look.pages.push_back(tip.GetControllerAt(i)->SelectedIndex());
    return look;
}

void GameMainPanel::PutBack(UI_ResFloatText& tip, const TipLook& look) {
    // The pages first: a page may place children, which then take their built places.
    for (int i = 0; i < tip.NumControllers() && i < static_cast<int>(look.pages.size()); ++i)
        tip.GetControllerAt(i)->SetSelectedIndex(look.pages[static_cast<std::size_t>(i)]);
    for (int i = 0; i < tip.NumChildren() && i < static_cast<int>(look.children.size()); ++i) {
        const ChildLook& built = look.children[static_cast<std::size_t>(i)];
        gui::Widget& child = *tip.GetChildAt(i);
        child.SetPosition(built.position);
        child.SetScale(built.scale.x, built.scale.y);
        child.SetAlpha(built.alpha);
        child.SetVisible(built.visible);
    }
}

std::unique_ptr<UI_ResFloatText> GameMainPanel::TakeTip() {
    if (keptTips.empty() || !builtTipLook) {
        std::unique_ptr<UI_ResFloatText> created = UI_ResFloatText::CreateInstance();
        if (created && !builtTipLook) builtTipLook = std::make_unique<TipLook>(LookOf(*created));
        return created;
    }
    std::unique_ptr<UI_ResFloatText> kept = std::move(keptTips.back());
    keptTips.pop_back();
    PutBack(*kept, *builtTipLook);
    return kept;
}

void GameMainPanel::AddToTip(UI_ResFloatText& tip, int value, int resType) const {
    const std::string& shown = tip.m_text->Text();
    long long sum = 0;
    std::from_chars(shown.data(), shown.data() + shown.size(), sum);
    // The sum of amounts that are each capped like the currencies, capped the same way.
    sum = std::min<long long>(sum + value, GameMainManager::CurrencyCap);
    tip.m_text->SetText(std::to_string(sum));
    // A longer text is kept inside the area as a new one would be (its start is where it was
    // placed: the rise moves only its children).
    tip.SetPosition(FloatingTipPosition(tip, tip.Position(), resType));
}

void GameMainPanel::KeepTip(UI_ResFloatText& tip) {
    gui::Component* layer = tip.Parent();
    std::unique_ptr<gui::Widget> owned = layer ? layer->RemoveChild(tip) : nullptr;
    if (!owned) return;
    owned.release();
    keptTips.emplace_back(&tip);
}

namespace {

// Where a floating amount's text is drawn now, in its layer's units.
gui::Box TipTextBox(const UI_ResFloatText& tip) {
    const gui::Box text = tip.m_text->TextBox(1.0f);
    return {tip.X() + tip.m_text->X() + text.x, tip.Y() + tip.m_text->Y() + text.y, text.width, text.height};
}

bool Overlap(const gui::Box& a, const gui::Box& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

}  // namespace

UI_ResFloatText* GameMainPanel::RisingTipUnder(const UI_ResFloatText& tip, int resType) const {
    const gui::Box start = TipTextBox(tip);
    const gui::Component& layer = *view->m_conRes;
    for (int i = 0; i < layer.NumChildren(); ++i) {
        auto* other = dynamic_cast<UI_ResFloatText*>(layer.GetChildAt(i));
        if (!other || other == &tip || !other->m_t0->IsPlaying() ||
            other->m_cResType->SelectedIndex() != resType)
            continue;
        if (Overlap(start, TipTextBox(*other))) return other;
    }
    return nullptr;
}

void GameMainPanel::InternalAddTip(int value, engine::Vec3 worldPos, int resType) {
    if (!view) return;
    std::unique_ptr<UI_ResFloatText> created = TakeTip();
    if (!created) return;
    UI_ResFloatText* tip = created.get();
    gui::Component& container = *view->m_conRes;
    container.AddChild(std::move(created));
    tip->m_text->SetText(std::to_string(value));
    tip->SetPosition(FloatingTipPosition(*tip, container.WorldToLocal(worldPos), resType));
    // Blocks of one column break a few frames apart and their amounts start at the same place
    // (the bottom of the stone area): drawn over each other they could not be read. One that
    // would start over an amount of its kind still rising there adds to that one instead.
    if (UI_ResFloatText* under = RisingTipUnder(*tip, resType)) {
        KeepTip(*tip);
        AddToTip(*under, value, resType);
        return;
    }
    engine::Handle<UI_ResFloatText> alive(tip);
    tip->m_t0->Play([this, alive] {
        UI_ResFloatText* shown = alive.Get();
        if (!shown || shown->IsDisposed()) return;
        KeepTip(*shown);
    });
    tip->m_cResType->SetSelectedIndex(resType);
}
