#include "ui/HowToPlayPanel.h"

void HowToPlayPanel::OnInit() {
    BaseView::OnInit();
    if (view) view->m_mask->onClick.Set([this] { Dispose(); });
    gui::Stage::Instance().SetEscapeAction(*this, [this] { Dispose(); });
}
