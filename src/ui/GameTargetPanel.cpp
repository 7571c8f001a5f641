#include "ui/GameTargetPanel.h"

#include "framework/GameLocator.h"
#include "gameplay/GameMainManager.h"

// Stub: the target chain is filled in next.

void GameTargetPanel::OnInit() {
    BaseView::OnInit();
    if (!view) return;
    view->m_btnCancel->onClick.Set([this] { Dispose(); });
    view->m_btnQuit->onClick.Set([this] { Dispose(); });
}
void GameTargetPanel::SetData(const GTargetItem* item) {
    gtarget = item;
}
void GameTargetPanel::UpdateRemain() {}
GameMainManager* GameTargetPanel::mgr() const {
    return GameLocator::Instance()->GameMainManager.Get();
}
