#include "ui/EnhancePanel.h"

// Stub: the shop is filled in next.

void EnhancePanel::OnInit() {
    BaseView::OnInit();
    if (view) view->m_btnCancel->onClick.Set([this] { Dispose(); });
}
void EnhancePanel::SetData(EnhanceItem* selected) {
    item = selected;
}
void EnhancePanel::RefreshStone() {}
void EnhancePanel::Dispose() {
    BaseView::Dispose();
}
