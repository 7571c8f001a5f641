#include "ui/GameMainPanel.h"

#include <algorithm>

#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

#include "framework/EventManager.h"
#include "framework/GameLocator.h"
#include "framework/GameMathUtils.h"
#include "gameplay/GameMainManager.h"
#include "gameplay/MobEntity.h"
#include "gameplay/ToolEntity.h"
#include "gameplay/WeaponEntity.h"
#include "gameplay/WorldData.h"
#include "platform/engine/Application.h"
#include "platform/engine/Language.h"
#include "platform/gui/DragDrop.h"
#include "platform/gui/Stage.h"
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
        // Each level above the one past the buy level doubles the buy price. A price beyond an
        // int is never affordable; the button is cleared as at the top level.
        if (d - 1 >= 31) return {};
        price = (std::int64_t{1} << (d - 1)) * currentBuy->cost;
    } else {
        const WeaponBuyInfo* atLevel = SafeGetRef(buyInfos, current->level);
        if (!atLevel) return {};
        price = atLevel->cost;
    }
    if (price > std::numeric_limits<std::int32_t>::max() || price < std::numeric_limits<std::int32_t>::min())
        return {};
    choice.price = static_cast<int>(price);
    choice.buyInfo = GetInRangeRef(buyInfos, current->level);
    return choice;
}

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

void ShowBuyPrice(UI_ResFloatText& label, const WeaponBuyInfo* buy) {
    if (buy) label.m_text->SetText(GameMathUtils::ToFormatNumber(buy->cost));
}

// The manager with the grid data loaded (every table lookup of this panel goes through it).
bool HasGridData(const GameMainManager* m) {
    return m && m->so && m->so->weaponBuyDataSO && m->so->toolBuyDataSO;
}

}  // namespace

void GameMainPanel::OnInit() {
    BaseView::OnInit();
    if (!view) return;
    BindCells(*view->m_lstItem0, true);
    view->m_lstItem0->itemRenderer = [this](int index, gui::Widget& item) { RenderWeaponCell(index, item); };
    BindCells(*view->m_lstItem1, false);
    view->m_lstItem1->itemRenderer = [this](int index, gui::Widget& item) { RenderToolCell(index, item); };
    RegisterEvents();
    view->m_btnBuy0->onClick.Set([this] { OnBuyWeaponClicked(); });
    view->m_btnLevelUp0->onClick.Set([this] { LevelUpWeaponClicked(); });
    view->m_btnBuy1->onClick.Set([this] { OnBuyToolClicked(); });
    view->m_btnLevelUp1->onClick.Set([this] { LevelUpToolClicked(); });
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
}

GameMainPanel::~GameMainPanel() {
    // A panel destroyed without Dispose (the stage torn down) must not stay subscribed.
    UnregisterEvents();
}

void GameMainPanel::Dispose() {
    UnregisterEvents();
    gui::Stage::Instance().ClearEscapeAction(*this);
    BaseView::Dispose();
}

GameMainManager* GameMainPanel::mgr() const {
    return GameLocator::LiveMainManager();
}

// ---- events ----

void GameMainPanel::RegisterEvents() {
    EventManager* events = GameLocator::LiveEventManager();
    if (!events || eventsRegistered) return;
    using L = EventManager::PlainListener;
    events->AddListener(GameEventType::OnWeaponAdded, L::Of(this, &GameMainPanel::RefreshWeapon));
    events->AddListener(GameEventType::OnWeaponMerge, L::Of(this, &GameMainPanel::RefreshWeapon));
    events->AddListener(GameEventType::OnWeaponMoved, L::Of(this, &GameMainPanel::RefreshWeapon));
    events->AddListener(GameEventType::OnToolAdded, L::Of(this, &GameMainPanel::RefreshTool));
    events->AddListener(GameEventType::OnToolMerge, L::Of(this, &GameMainPanel::RefreshTool));
    events->AddListener(GameEventType::OnToolMoved, L::Of(this, &GameMainPanel::RefreshTool));
    events->AddListener(GameEventType::CurrencyChanged, L::Of(this, &GameMainPanel::__OnCurrencyChanged));
    eventsRegistered = true;
}

void GameMainPanel::UnregisterEvents() {
    if (!eventsRegistered) return;
    eventsRegistered = false;
    EventManager* events = GameLocator::LiveEventManager();
    if (!events) return;
    using L = EventManager::PlainListener;
    events->RemoveListener(GameEventType::OnWeaponAdded, L::Of(this, &GameMainPanel::RefreshWeapon));
    events->RemoveListener(GameEventType::OnWeaponMerge, L::Of(this, &GameMainPanel::RefreshWeapon));
    events->RemoveListener(GameEventType::OnWeaponMoved, L::Of(this, &GameMainPanel::RefreshWeapon));
    events->RemoveListener(GameEventType::OnToolAdded, L::Of(this, &GameMainPanel::RefreshTool));
    events->RemoveListener(GameEventType::OnToolMerge, L::Of(this, &GameMainPanel::RefreshTool));
    events->RemoveListener(GameEventType::OnToolMoved, L::Of(this, &GameMainPanel::RefreshTool));
    events->RemoveListener(GameEventType::CurrencyChanged, L::Of(this, &GameMainPanel::__OnCurrencyChanged));
}

void GameMainPanel::__OnCurrencyChanged() {
    UpdateMoney();
    UpdateStone();
}

// ---- grids ----

void GameMainPanel::BindCells(gui::List& list, bool weaponGrid) {
    for (int i = 0; i < list.NumItems(); ++i) {
        auto* cell = dynamic_cast<UI_NormalItemView*>(list.GetChildAt(i));
        if (!cell) continue;
        cell->onTouchBegin.Add([this, cell](gui::EventContext& e) { StartCellDrag(*cell, e.touchId); });
        if (weaponGrid)
            cell->onDrop.Add([this, cell](gui::EventContext& e) { OnWeaponDropped(*cell, e.data); });
        else
            cell->onDrop.Add([this, cell](gui::EventContext& e) { OnToolDropped(*cell, e.data); });
    }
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
}

void GameMainPanel::OnWeaponDropped(const UI_NormalItemView& cell, const std::any& dragData) {
    const auto* src = std::any_cast<CellData>(&dragData);
    const auto* dst = std::any_cast<CellData>(&cell.data);
    if (!src || !dst) return;
    // Only a weapon may land on the weapon grid; an empty source moves nothing.
    const auto* record = std::any_cast<const WeaponInfo*>(&src->record);
    if (!record || !*record) return;
    if (GameMainManager* m = mgr()) m->WeaponOperation(src->x, src->y, dst->x, dst->y);
}

void GameMainPanel::OnToolDropped(const UI_NormalItemView& cell, const std::any& dragData) {
    const auto* src = std::any_cast<CellData>(&dragData);
    const auto* dst = std::any_cast<CellData>(&cell.data);
    if (!src || !dst) return;
    const auto* record = std::any_cast<const ToolInfo*>(&src->record);
    if (!record || !*record) return;
    if (GameMainManager* m = mgr()) m->ToolOperation(src->x, src->y, dst->x, dst->y);
}

void GameMainPanel::RenderWeaponCell(int index, gui::Widget& item) {
    auto* cell = dynamic_cast<UI_NormalItemView*>(&item);
    GameMainManager* m = mgr();
    if (!cell || !m || index < 0 || index >= GameMainManager::GridSize) return;
    const WeaponEntity* unit = m->weapons[static_cast<std::size_t>(index)].Get();
    const WeaponInfo* record = unit ? unit->info : nullptr;
    CellData cellData{index % GameMainManager::GridColumns, index / GameMainManager::GridColumns, {}};
    if (record) cellData.record = record;
    cell->data = std::move(cellData);
    ShowIcon(*cell->m_imgIcon, record ? &record->spriteUrl : nullptr, "Sprites/Weapons/");
}

void GameMainPanel::RenderToolCell(int index, gui::Widget& item) {
    auto* cell = dynamic_cast<UI_NormalItemView*>(&item);
    GameMainManager* m = mgr();
    if (!cell || !m || index < 0 || index >= GameMainManager::GridSize) return;
    const ToolEntity* unit = m->tools[static_cast<std::size_t>(index)].Get();
    const ToolInfo* record = unit ? unit->info : nullptr;
    CellData cellData{index % GameMainManager::GridColumns, index / GameMainManager::GridColumns, {}};
    if (record) cellData.record = record;
    cell->data = std::move(cellData);
    ShowIcon(*cell->m_imgIcon, record ? &record->spriteUrl : nullptr, "Sprites/Tools/");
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

void GameMainPanel::RefreshWeapon() {
    if (!view) return;
    view->m_lstItem0->SetNumItems(view->m_lstItem0->NumItems());
    if (GameMainManager* m = mgr()) ShowBuyPrice(*view->m_lblBuy0, m->weaponBuyInfo);
    UpdateWeaponLevelUpButton();
}

void GameMainPanel::RefreshTool() {
    if (!view) return;
    view->m_lstItem1->SetNumItems(view->m_lstItem1->NumItems());
    if (GameMainManager* m = mgr()) ShowBuyPrice(*view->m_lblBuy1, m->toolBuyInfo);
    UpdateToolLevelUpButton();
}

void GameMainPanel::InjectData(WorldData& worldData) {
    if (!view) return;
    for (int i = 0; i < 5; ++i) {
        const gui::Widget* mob = view->GetChild("pMob_" + std::to_string(i));
        worldData.mobSpawnPos[static_cast<std::size_t>(i)] =
            mob ? GuiUtils::LocalToWorld(*mob, {0, 0}) : engine::Vec3{};
    }
    gui::List& tools = *view->m_lstItem1;
    tools.EnsureBoundsCorrect();
    for (int i = 0; i < GameMainManager::GridSize; ++i) {
        const gui::Widget* cell = tools.GetChildAt(i);
        worldData.toolEntSpawnPos[static_cast<std::size_t>(i)] =
            cell ? GuiUtils::LocalToWorld(*cell, {cell->Width() * 0.5f, cell->Height() * 0.5f})
                 : engine::Vec3{};
    }
    worldData.blockSpawnPos = GuiUtils::LocalToWorld(*view->m_digGround, {0, 0});
    worldData.blockWidth = view->m_digGround->Width();
    worldData.blockHeight = view->m_digGround->Height();
    worldData.shootPoint = GuiUtils::LocalToWorld(*view->m_pShootPoint, {0, 0});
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

void GameMainPanel::OnBuyWeaponClicked() {
    GameMainManager* m = mgr();
    if (!HasGridData(m) || !m->weaponBuyInfo) return;
    const WeaponBuyInfo* buy = m->weaponBuyInfo;
    const int price = buy->cost;
    if (m->Stone() < price) {
        TipsPanel::Instance()->AddTip(Tr("石料不足！"));
        return;
    }
    const WeaponInfo* record = SafeGetRef(m->so->weaponBuyDataSO->weaponInfoes, buy->level);
    if (m->WeaponAdd(record) == GameMainManager::AddResult::Full) {
        TipsPanel::Instance()->AddTip(Tr("空间已满！"));
        return;
    }
    m->Stone(m->Stone() - price);
    AddWeaponExp(false);
}

void GameMainPanel::OnBuyToolClicked() {
    GameMainManager* m = mgr();
    if (!HasGridData(m) || !m->toolBuyInfo) return;
    const ToolBuyInfo* buy = m->toolBuyInfo;
    const int price = buy->cost;
    if (m->Money() < price) {
        TipsPanel::Instance()->AddTip(Tr("金钱不足！"));
        return;
    }
    const ToolInfo* record = SafeGetRef(m->so->toolBuyDataSO->toolInfoes, buy->level);
    if (m->ToolAdd(record) == GameMainManager::AddResult::Full) {
        TipsPanel::Instance()->AddTip(Tr("空间已满！"));
        return;
    }
    m->Money(m->Money() - price);
    AddToolExp(false);
}

// ---- experience ----

void GameMainPanel::AddWeaponExp(bool fromLevelUpButton) {
    GameMainManager* m = mgr();
    if (!view || !HasGridData(m) || !m->weaponBuyInfo) return;
    const WeaponBuyInfo* buy = m->weaponBuyInfo;
    const WeaponBuyInfo* source = fromLevelUpButton ? weaponBuyInfo : buy;
    m->weaponBuyExp += source ? source->exp : 0;
    // At most one buy level per call; the surplus is dropped.
    if (m->weaponBuyExp >= buy->nextLevelNum) {
        m->weaponBuyInfo = GetInRangeRef(m->so->weaponBuyDataSO->weaponBuyInfos, buy->level + 1);
        m->weaponBuyExp = 0;
        // The buy price follows the buy level: show the new one now, not at the next change
        // of the grid (the purchase that moved it redrew the grid before paying).
        ShowBuyPrice(*view->m_lblBuy0, m->weaponBuyInfo);
    }
    UpdateWeaponExp();
}

void GameMainPanel::AddToolExp(bool fromLevelUpButton) {
    GameMainManager* m = mgr();
    if (!view || !HasGridData(m) || !m->toolBuyInfo) return;
    const ToolBuyInfo* buy = m->toolBuyInfo;
    const ToolBuyInfo* source = fromLevelUpButton ? toolBuyInfo : buy;
    m->toolBuyExp += source ? source->exp : 0;
    if (m->toolBuyExp >= buy->nextLevelNum) {
        m->toolBuyInfo = GetInRangeRef(m->so->toolBuyDataSO->toolBuyInfoes, buy->level + 1);
        m->toolBuyExp = 0;
        ShowBuyPrice(*view->m_lblBuy1, m->toolBuyInfo);
    }
    UpdateToolExp();
}

namespace {

void ShowExp(UI_ExpBar& bar, const WeaponBuyInfo& buy, int exp) {
    bar.m_lblLevel->SetVar("value", std::to_string(buy.level)).FlushVars();
    bar.m_lblExp->SetVar("value", std::to_string(exp))
        .SetVar("max", std::to_string(buy.nextLevelNum))
        .FlushVars();
    bar.SetMax(static_cast<float>(buy.nextLevelNum));
    bar.SetValue(static_cast<float>(exp));
}

}  // namespace

void GameMainPanel::UpdateWeaponExp() {
    GameMainManager* m = mgr();
    if (view && m && m->weaponBuyInfo) ShowExp(*view->m_barExp0, *m->weaponBuyInfo, m->weaponBuyExp);
}

void GameMainPanel::UpdateToolExp() {
    GameMainManager* m = mgr();
    if (view && m && m->toolBuyInfo) ShowExp(*view->m_barExp1, *m->toolBuyInfo, m->toolBuyExp);
}

// ---- level-up ----

void GameMainPanel::ClearLevelUpButton(UI_BuyButton& button, UI_ResFloatText& price) {
    price.SetVisible(false);
    button.SetEnabled(false);
}

void GameMainPanel::UpdateWeaponLevelUpButton() {
    weaponToLevelUp = nullptr;
    weaponBuyInfo = nullptr;
    weaponPrize = 0;
    GameMainManager* m = mgr();
    if (!view) return;
    const LevelUpChoice choice = HasGridData(m)
                                     ? ChooseLevelUp(m->weapons, m->so->weaponBuyDataSO->weaponInfoes,
                                                     m->so->weaponBuyDataSO->weaponBuyInfos, m->weaponBuyInfo)
                                     : LevelUpChoice{};
    if (choice.slot < 0) {
        ClearLevelUpButton(*view->m_btnLevelUp0, *view->m_lblLevelUp0);
        return;
    }
    weaponToLevelUp = m->weapons[static_cast<std::size_t>(choice.slot)];
    weaponPrize = choice.price;
    weaponBuyInfo = choice.buyInfo;
    view->m_btnLevelUp0->SetEnabled(true);
    view->m_lblLevelUp0->SetVisible(true);
    view->m_lblLevelUp0->m_text->SetText(GameMathUtils::ToFormatNumber(weaponPrize));
}

void GameMainPanel::UpdateToolLevelUpButton() {
    toolToLevelUp = nullptr;
    toolBuyInfo = nullptr;
    toolPrize = 0;
    GameMainManager* m = mgr();
    if (!view) return;
    const LevelUpChoice choice = HasGridData(m)
                                     ? ChooseLevelUp(m->tools, m->so->toolBuyDataSO->toolInfoes,
                                                     m->so->toolBuyDataSO->toolBuyInfoes, m->toolBuyInfo)
                                     : LevelUpChoice{};
    if (choice.slot < 0) {
        ClearLevelUpButton(*view->m_btnLevelUp1, *view->m_lblLevelUp1);
        return;
    }
    toolToLevelUp = m->tools[static_cast<std::size_t>(choice.slot)];
    toolPrize = choice.price;
    toolBuyInfo = choice.buyInfo;
    view->m_btnLevelUp1->SetEnabled(true);
    view->m_lblLevelUp1->SetVisible(true);
    view->m_lblLevelUp1->m_text->SetText(GameMathUtils::ToFormatNumber(toolPrize));
}

void GameMainPanel::LevelUpWeaponClicked() {
    GameMainManager* m = mgr();
    WeaponEntity* unit = weaponToLevelUp.Get();
    if (!m || !unit || !weaponBuyInfo) return;
    if (m->Stone() < weaponPrize) {
        TipsPanel::Instance()->AddTip(Tr("石料不够！"));
        return;
    }
    AddWeaponExp(true);
    m->Stone(m->Stone() - weaponPrize);
    m->LevelUpWeapon(unit);
}

void GameMainPanel::LevelUpToolClicked() {
    GameMainManager* m = mgr();
    ToolEntity* unit = toolToLevelUp.Get();
    if (!m || !unit || !toolBuyInfo) return;
    if (m->Money() < toolPrize) {
        TipsPanel::Instance()->AddTip(Tr("金币不够！"));
        return;
    }
    AddToolExp(true);
    m->Money(m->Money() - toolPrize);
    m->LevelUpTool(unit);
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
        return;
    }
    info.m_cStatus->SetSelectedIndex(0);
    // The count is shown against a fixed 20, whatever the wave's length in the cave data.
    info.m_lblNum->SetVar("value", std::to_string(m->beatMobCount)).SetVar("max", "20").FlushVars();
}

void GameMainPanel::UpdateBossTimer() {
    GameMainManager* m = mgr();
    if (view && m) view->m_caveInfoCom->m_barTimer->SetValue(m->bossTimer);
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
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
    view->m_lblDepth->SetVar("value", text).FlushVars();
}

void GameMainPanel::ToggleStoneReady(bool status) {
    if (view) view->m_cStoneReady->SetSelectedIndex(status ? 1 : 0);
}

void GameMainPanel::AddResourceTip(ResourceType type, int value, engine::Vec3 worldPos) {
    // The floating text's pages are money (0) and stone (1), the reverse of the enumeration.
    InternalAddTip(value, worldPos, type == ResourceType::Stone ? 1 : 0);
}

void GameMainPanel::InternalAddTip(int value, engine::Vec3 worldPos, int resType) {
    if (!view) return;
    std::unique_ptr<UI_ResFloatText> created = UI_ResFloatText::CreateInstance();
    if (!created) return;
    UI_ResFloatText* tip = created.get();
    gui::Component& container = *view->m_conRes;
    container.AddChild(std::move(created));
    // Where it was earned, but kept on the screen: an amount earned at the right edge (the mob
    // of the last slot) would otherwise run off it.
    gui::Vec2 at = container.WorldToLocal(worldPos);
    at.x = std::max(0.0f, std::min(at.x, container.Width() - tip->Width()));
    tip->SetPosition(at);
    tip->m_text->SetText(std::to_string(value));
    engine::Handle<UI_ResFloatText> alive(tip);
    tip->m_t0->Play([alive] {
        UI_ResFloatText* shown = alive.Get();
        if (!shown || shown->IsDisposed()) return;
        shown->m_img->Dispose();
        shown->m_text->Dispose();
        shown->Dispose();
    });
    tip->m_cResType->SetSelectedIndex(resType);
}
