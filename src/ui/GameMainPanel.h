#pragma once

#include <any>
#include <array>
#include <memory>
#include <vector>

#include "framework/EventManager.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/Subscription.h"
#include "ui/BaseView.h"
#include "ui/UI_Bindings.h"

class GameMainManager;
class WeaponEntity;
class ToolEntity;
struct WeaponBuyInfo;

// The main screen of a running game: the two merge grids with drag and drop, the buy and
// level-up buttons, the experience bars and the heads-up texts that the gameplay updates. It
// holds no game state beyond the level-up choice; everything else is the central manager's.
class GameMainPanel : public BaseView<GameMainPanel, UI_GameMainPanel> {
public:
    enum class ResourceType { Stone = 0, Money = 1 };

    // The data every grid cell carries, and a drag carries from its source cell: the cell's
    // column and row and the unit's level record (a WeaponInfo* or ToolInfo*, or empty).
    struct CellData {
        int x = 0;
        int y = 0;
        std::any record;
    };

    ~GameMainPanel() override;
    void Dispose() override;

    void Refresh();
    void RefreshWeapon() { RefreshSide(0); }
    void RefreshTool() { RefreshSide(1); }
    void InjectData(struct WorldData& worldData);

    // ---- buying, experience, level-up ----
    // Each weapon/tool pair forwards to the one rule of both sides: side 0 is the weapons, 1
    // the diggers.
    void OnBuyWeaponClicked() { OnBuyClicked(0); }
    void OnBuyToolClicked() { OnBuyClicked(1); }
    void LevelUpWeaponClicked() { LevelUpClicked(0); }
    void LevelUpToolClicked() { LevelUpClicked(1); }
    void AddWeaponExp(bool fromLevelUpButton) { AddExp(0, fromLevelUpButton); }
    void AddToolExp(bool fromLevelUpButton) { AddExp(1, fromLevelUpButton); }
    void UpdateWeaponExp() { UpdateExp(0); }
    void UpdateToolExp() { UpdateExp(1); }
    void UpdateWeaponLevelUpButton() { UpdateLevelUpButton(0); }
    void UpdateToolLevelUpButton() { UpdateLevelUpButton(1); }

    // ---- heads-up texts ----
    void UpdateMoney();
    void UpdateStone();
    void SetMoney(int money);
    void SetStone(int stone);
    void UpdateCaveInfo();
    void UpdateBossTimer();
    // The end of a boss fight, told as tips: a lost one says what to do, a won one celebrates
    // the new cave level.
    void ShowBossFightLost();
    void ShowBossFightWon();
    void UpdateTimer();
    void SetDepthText(float value);
    void ToggleStoneReady(bool status);
    void AddResourceTip(ResourceType type, int value, engine::Vec3 worldPos);
    // A weapon of the grid fired: its cell kicks back.
    void OnWeaponFired(const WeaponEntity& weapon);

    // The level-up choice of each side (recomputed with every grid render).
    engine::Handle<WeaponEntity> weaponToLevelUp;
    const WeaponBuyInfo* weaponBuyInfo = nullptr;
    int weaponPrize = 0;
    engine::Handle<ToolEntity> toolToLevelUp;
    const WeaponBuyInfo* toolBuyInfo = nullptr;
    int toolPrize = 0;

protected:
    void OnInit() override;
    // Each frame: the drag's preview on the cells and the pulse of the first-purchase glow.
    void OnUpdate() override;

private:
    GameMainManager* mgr() const;
    void UpdateBossHealthText(int health, int maxHealth);
    void UpdateBossSecondsText(float secondsLeft);
    int bossSecondsShown = -1;  // the seconds-left text as drawn, so it changes once a second
    void RegisterEvents();
    void UnregisterEvents();
    void __OnCurrencyChanged();
    void __OnAchievementCompleted(EventManager::EventContext& context);
    void InternalAddTip(int value, engine::Vec3 worldPos, int resType);
    // A rising amount of the kind whose text `tip`'s would start over, if any.
    UI_ResFloatText* RisingTipUnder(const UI_ResFloatText& tip, int resType) const;
    void AddToTip(UI_ResFloatText& tip, int value, int resType) const;
    // A floating amount as the package builds it: a risen one put back as new, else a new one.
    std::unique_ptr<UI_ResFloatText> TakeTip();
    // Keeps a floating amount that has risen, off the layer, for the next one.
    void KeepTip(UI_ResFloatText& tip);
    // Where a floating amount of `resType` (0 money, 1 stone) earned at `at` of the amount
    // layer starts, so that it stays inside its area while it rises.
    gui::Vec2 FloatingTipPosition(const UI_ResFloatText& tip, gui::Vec2 at, int resType) const;

    // The rules of the two sides, one body each: `side` is 0 for the weapons, 1 for the diggers
    // (the public names above forward here).
    // Its grid cells (the touch that starts a drag and the drop that ends it, on every cell, and
    // the cell renderer) and its buy and level-up buttons.
    void BindSide(int side);
    void StartCellDrag(UI_NormalItemView& cell, int touchId);
    void OnDropped(int side, const UI_NormalItemView& cell, const std::any& dragData);
    void RenderCell(int side, int index, gui::Widget& item);
    void RefreshSide(int side);
    void OnBuyClicked(int side);
    void LevelUpClicked(int side);
    void AddExp(int side, bool fromLevelUpButton);
    void UpdateExp(int side);
    void UpdateLevelUpButton(int side);
    // The buy and level-up buttons of one side show whether their prices are within reach.
    void UpdateAffordable(int side);
    // The glow around the weapon purchase while the weapon grid is empty and it is affordable.
    void UpdateFirstBuyHint();
    // While a unit is dragged, its cell is dimmed and the cell under the pointer shows
    // whether a drop there merges or swaps; without a drag every cell shows nothing.
    void ShowDragPreview();
    // The cell of either grid under the dragging touch, or null.
    UI_NormalItemView* CellUnderDrag() const;
    // Plays the pop of the unit in cell `slot` of one side (a merge or a level-up made it).
    void PopCell(int side, int slot);
    // Saves, then asks whether to quit.
    void OnQuitClicked();
    // Hides the level-up price and disables the button of one side.
    static void ClearLevelUpButton(UI_BuyButton& button, UI_ResFloatText& price);

    // Floating amounts come and go by the dozen a second (every block and mob that dies earns
    // one): the risen ones are kept for the next, as building one from the package is the
    // costly part. What the rise changes (its children's place, size and fade, its page) is
    // put back as the first one was built.
    struct ChildLook {
        gui::Vec2 position, scale;
        float alpha = 1;
        bool visible = true;
    };
    struct TipLook {
        std::vector<ChildLook> children;
        std::vector<int> pages;  // the selected page of each controller
    };
    static TipLook LookOf(const UI_ResFloatText& tip);
    static void PutBack(UI_ResFloatText& tip, const TipLook& look);
    std::vector<std::unique_ptr<UI_ResFloatText>> keptTips;
    std::unique_ptr<TipLook> builtTipLook;

    // The cell a drag of a unit started from (empty while nothing of this panel is dragged).
    engine::Handle<UI_NormalItemView> dragSource;
    // A cell may show a look of a drag (set while one runs, and before the first frame, which
    // puts every cell to showing nothing).
    bool dragLooksShown = true;

    // The bus's listeners of this panel; they go when it is disposed or destroyed.
    std::vector<engine::Subscription> subscriptions;
    // The frame in which they were made (the game's start).
    long eventsFrame = -1;
};
