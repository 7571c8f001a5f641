#include "ui/EnhancePanel.h"

#include <string>

#include <fmt/format.h>

#include "framework/EventManager.h"
#include "framework/GameLocator.h"
#include "framework/GameMathUtils.h"
#include "gameplay/EnhanceSO.h"
#include "gameplay/GameMainManager.h"
#include "platform/engine/Language.h"
#include "platform/engine/Log.h"
#include "ui/GuiUtils.h"
#include "ui/TipsPanel.h"

using engine::Tr;

namespace {

EventManager* Events() {
    return GameLocator::LiveEventManager();
}

// An enhancement's figure as it is authored: whole numbers without a point, 2.5 as 2.5.
std::string EffectFigure(float value) {
    return fmt::format("{:g}", value);
}

// "+now" at the current level (nothing bought: +0) and the next level's, or the top level's.
std::string EffectText(const EnhanceItem& item) {
    const std::string now = "+" + EffectFigure(item.HasBought() ? item.Value() : 0.0f);
    if (item.IsMax()) return fmt::format(fmt::runtime(Tr("效果 {}（已满级）")), now);
    EnhanceItem next = item;
    next.level += 1;
    return fmt::format(fmt::runtime(Tr("效果 {}，下一级 +{}")), now, EffectFigure(next.Value()));
}

}  // namespace

void EnhancePanel::OnInit() {
    BaseView::OnInit();
    mgr = GameLocator::LiveMainManager();
    if (!view) return;
    view->m_lstItems->itemRenderer = [this](int index, gui::Widget& widget) {
        RenderListItem(index, widget);
    };
    view->m_lstItems->onClickItem.Add([this](gui::EventContext& context) { __OnItemClicked(context); });
    // Setting the count renders every item.
    view->m_lstItems->SetNumItems(EnhancementCount());
    view->m_btnSubmit->onClick.Set([this] { __OnSubmitClicked(); });
    view->m_btnCancel->onClick.Set([this] { Dispose(); });
    gui::Stage::Instance().SetEscapeAction(*this, [this] { Dispose(); });
    // The first enhancement is selected every time the panel opens.
    SetData(ItemAt(0));
    if (EventManager* events = Events())
        currencyChanged =
            events->Subscribe(GameEventType::CurrencyChanged,
                              EventManager::PlainListener::Of(this, &EnhancePanel::__CurrencyChanged));
    RefreshStone();
}

int EnhancePanel::EnhancementCount() const {
    if (!mgr || !mgr->so || !mgr->so->enhanceDataSO) return 0;
    return static_cast<int>(mgr->so->enhanceDataSO->soes.size());
}

EnhanceItem* EnhancePanel::ItemAt(int index) const {
    if (index < 0 || index >= EnhancementCount()) return nullptr;
    const EnhanceSO* asset = mgr->so->enhanceDataSO->soes[static_cast<std::size_t>(index)];
    if (!asset) return nullptr;
    auto found = mgr->enhanceItems.find(asset->saveKey);
    if (found == mgr->enhanceItems.end()) {
        // The loaded game registers every enhancement; a missing one is a fault of that state.
        engine::Log::Error("强化项没有注册: " + asset->saveKey);
        return nullptr;
    }
    return found->second.get();
}

void EnhancePanel::RenderListItem(int index, gui::Widget& widget) const {
    auto* itemView = dynamic_cast<UI_EnhanceItemView*>(&widget);
    if (!itemView) return;
    itemView->SetData(ItemAt(index));
    ShowSelection(*itemView);
}

void EnhancePanel::ShowSelection(UI_EnhanceItemView& itemView) const {
    if (gui::Widget* frame = itemView.GetChild("selFrame")) frame->SetVisible(item && itemView.item == item);
}

void EnhancePanel::ShowSelectionOnEveryCard() const {
    if (!view) return;
    for (int i = 0; i < view->m_lstItems->NumChildren(); ++i)
        if (auto* card = dynamic_cast<UI_EnhanceItemView*>(view->m_lstItems->GetChildAt(i)))
            ShowSelection(*card);
}

void EnhancePanel::__OnItemClicked(gui::EventContext& context) {
    gui::Widget* const* clicked = std::any_cast<gui::Widget*>(&context.data);
    auto* itemView = clicked ? dynamic_cast<UI_EnhanceItemView*>(*clicked) : nullptr;
    if (!itemView || !itemView->item || !itemView->item->so || !mgr) return;
    // The view only points at the manager's item; the panel selects that same item by its key.
    auto found = mgr->enhanceItems.find(itemView->item->so->saveKey);
    if (found != mgr->enhanceItems.end()) SetData(found->second.get());
}

void EnhancePanel::SetData(EnhanceItem* selected) {
    item = selected;
    if (!view || !item || !item->so) return;
    const EnhanceSO& asset = *item->so;
    view->m_lblName->SetText(asset.displayName);
    view->m_lblLevel->SetVar("value", std::to_string(item->level)).FlushVars();
    view->m_lblContent->SetTitle(asset.desc);
    if (auto* effect = view->GetChild<gui::TextField>("lblDescCaption")) effect->SetText(EffectText(*item));
    ShowSelectionOnEveryCard();
    view->m_imgIcon->SetTexture(GuiUtils::GetUiTexture(asset.icon));
    const bool atMax = item->level == asset.maxLevel;
    view->m_comPrice->SetVisible(!atMax);
    view->m_btnSubmit->SetEnabled(!atMax);
    if (!atMax) view->m_comPrice->m_text->SetText(GameMathUtils::ToFormatNumber(item->Price()));
    // The price's caption says why there is no price at the top level.
    if (auto* caption = view->GetChild<gui::TextField>("lblPriceCaption"))
        caption->SetText(atMax ? Tr("已满级") : Tr("升级价格"));
    ShowSubmitAffordable();
}

void EnhancePanel::ShowSubmitAffordable() {
    if (!view || !mgr) return;
    // At the top level the button is disabled already; it is not also veiled.
    const bool atMax = !item || !item->so || item->level == item->so->maxLevel;
    GuiUtils::ShowAffordable(*view->m_btnSubmit, atMax || mgr->Stone() >= item->Price());
}

void EnhancePanel::RefreshStone() {
    if (!view || !mgr) return;
    view->m_comStone->m_text->SetText(GameMathUtils::ToFormatNumber(mgr->Stone()));
}

void EnhancePanel::__OnSubmitClicked() {
    if (!item || !item->so || !mgr) return;
    if (item->level == item->so->maxLevel) {
        TipsPanel::Instance()->AddTip(Tr("满级！"));
        return;
    }
    const int price = item->Price();
    if (mgr->Stone() < price) {
        TipsPanel::Instance()->AddTip(Tr("泥块不足！"));
        return;
    }
    // Through the manager's setter: it raises CurrencyChanged, which redraws the stone box here
    // and the main screen's stone.
    mgr->Stone(mgr->Stone() - price);
    if (mgr->so) mgr->so->soundCatalogs.agBuy.Play();
    item->level += 1;
    TipsPanel::Instance()->AddTip(Tr("升级成功！"));
    SetData(item);
    // Every list item is drawn again with its level.
    if (view) view->m_lstItems->SetNumItems(EnhancementCount());
}

void EnhancePanel::__CurrencyChanged() {
    RefreshStone();
    ShowSubmitAffordable();
}

void EnhancePanel::Dispose() {
    if (IsDisposed()) return;
    currencyChanged.Reset();
    BaseView::Dispose();
}
