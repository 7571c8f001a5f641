#include "ui/GameMainPanel.h"

#include "gameplay/WorldData.h"

#include "ui/HowToPlayPanel.h"
#include "ui/SettingPanel.h"

void GameMainPanel::OnInit() {
    BaseView::OnInit();
    if (!view) return;
    view->m_btnSet->onClick.Set([] { SettingPanel::CreateIfNull(); });
    view->m_btnHelp->onClick.Set([] { HowToPlayPanel::CreateIfNull(); });
    // It will hold many floating resource texts.
    view->m_conRes->SetBatchingEnabled(true);
}

// Stubs: the grids, buying and the heads-up texts are filled in next.
void GameMainPanel::Dispose() {
    BaseView::Dispose();
}
void GameMainPanel::Refresh() {}
void GameMainPanel::RefreshWeapon() {}
void GameMainPanel::RefreshTool() {}
void GameMainPanel::InjectData(WorldData&) {}
void GameMainPanel::OnBuyWeaponClicked() {}
void GameMainPanel::OnBuyToolClicked() {}
void GameMainPanel::LevelUpWeaponClicked() {}
void GameMainPanel::LevelUpToolClicked() {}
void GameMainPanel::AddWeaponExp(bool) {}
void GameMainPanel::AddToolExp(bool) {}
void GameMainPanel::UpdateWeaponExp() {}
void GameMainPanel::UpdateToolExp() {}
void GameMainPanel::UpdateWeaponLevelUpButton() {}
void GameMainPanel::UpdateToolLevelUpButton() {}
void GameMainPanel::UpdateMoney() {}
void GameMainPanel::UpdateStone() {}
void GameMainPanel::SetMoney(int) {}
void GameMainPanel::SetStone(int) {}
void GameMainPanel::UpdateCaveInfo() {}
void GameMainPanel::UpdateBossTimer() {}
void GameMainPanel::UpdateTimer() {}
void GameMainPanel::SetDepthText(float) {}
void GameMainPanel::ToggleStoneReady(bool) {}
void GameMainPanel::AddResourceTip(ResourceType, int, engine::Vec3) {}
GameMainManager* GameMainPanel::mgr() const {
    return nullptr;
}
void GameMainPanel::RegisterEvents() {}
void GameMainPanel::UnregisterEvents() {}
void GameMainPanel::__OnCurrencyChanged() {}
void GameMainPanel::InternalAddTip(int, engine::Vec3, int) {}
