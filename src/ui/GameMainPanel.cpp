#include "ui/GameMainPanel.h"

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
