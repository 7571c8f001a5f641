#pragma once

#include <any>
#include <array>
#include <vector>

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
    void RefreshWeapon();
    void RefreshTool();
    void InjectData(struct WorldData& worldData);

    // ---- buying, experience, level-up ----
    void OnBuyWeaponClicked();
    void OnBuyToolClicked();
    void LevelUpWeaponClicked();
    void LevelUpToolClicked();
    void AddWeaponExp(bool fromLevelUpButton);
    void AddToolExp(bool fromLevelUpButton);
    void UpdateWeaponExp();
    void UpdateToolExp();
    void UpdateWeaponLevelUpButton();
    void UpdateToolLevelUpButton();

    // ---- heads-up texts ----
    void UpdateMoney();
    void UpdateStone();
    void SetMoney(int money);
    void SetStone(int stone);
    void UpdateCaveInfo();
    void UpdateBossTimer();
    void UpdateTimer();
    void SetDepthText(float value);
    void ToggleStoneReady(bool status);
    void AddResourceTip(ResourceType type, int value, engine::Vec3 worldPos);

    // The level-up choice of each side (recomputed with every grid render).
    engine::Handle<WeaponEntity> weaponToLevelUp;
    const WeaponBuyInfo* weaponBuyInfo = nullptr;
    int weaponPrize = 0;
    engine::Handle<ToolEntity> toolToLevelUp;
    const WeaponBuyInfo* toolBuyInfo = nullptr;
    int toolPrize = 0;

protected:
    void OnInit() override;

private:
    GameMainManager* mgr() const;
    void RegisterEvents();
    void UnregisterEvents();
    void __OnCurrencyChanged();
    void InternalAddTip(int value, engine::Vec3 worldPos, int resType);

    // Grid cells: the touch that starts a drag and the drop that ends it, on every cell.
    void BindCells(gui::List& list, bool weaponGrid);
    void StartCellDrag(UI_NormalItemView& cell, int touchId);
    void OnWeaponDropped(const UI_NormalItemView& cell, const std::any& dragData);
    void OnToolDropped(const UI_NormalItemView& cell, const std::any& dragData);
    void RenderWeaponCell(int index, gui::Widget& item);
    void RenderToolCell(int index, gui::Widget& item);
    // Saves, then asks whether to quit.
    void OnQuitClicked();
    // Hides the level-up price and disables the button of one side.
    static void ClearLevelUpButton(UI_BuyButton& button, UI_ResFloatText& price);

    // The bus's listeners of this panel; they go when it is disposed or destroyed.
    std::vector<engine::Subscription> subscriptions;
};
