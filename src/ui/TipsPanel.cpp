#include "ui/TipsPanel.h"

#include "platform/engine/Time.h"
#include "ui/EnhancePanel.h"

void TipsPanel::AddTip(const std::string& tip) {
    tips.push(tip);
}

void TipsPanel::OnInit() {
    BaseView::OnInit();
    SetSortingOrder(99999);
    SetTouchable(false);
}

const gui::Widget& TipsPanel::TipAnchor() const {
    // Over the shop, tips rise below its cards rather than over them.
    if (EnhancePanel::IsShown())
        if (const gui::Widget* shop = view->GetChild("pShopTip")) return *shop;
    return *view->m_pSingleTextTip;
}

void TipsPanel::OnUpdate() {
    BaseView::OnUpdate();
    itval -= engine::Time::DeltaTime();
    if (itval > 0 || tips.empty()) return;
    itval = TipInterval;
    std::unique_ptr<UI_SingleTextTip> tip = UI_SingleTextTip::CreateInstance();
    if (!tip) {
        tips.pop();
        return;
    }
    UI_SingleTextTip* shown = tip.get();
    engine::Handle<gui::Widget> alive(shown);
    shown->m_tStart->Play([alive] {
        if (gui::Widget* w = alive.Get()) w->Dispose();
    });
    if (view) shown->SetPosition(TipAnchor().Position());
    shown->m_title->SetText(tips.front());
    tips.pop();
    AddChild(std::move(tip));
}
