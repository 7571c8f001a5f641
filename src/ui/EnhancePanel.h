#pragma once

#include "platform/engine/Subscription.h"
#include "ui/BaseView.h"
#include "ui/UI_Bindings.h"

class GameMainManager;
struct EnhanceItem;

// The shop of permanent enhancements: the list, the selected one in detail with its price in
// stone, and the purchase of its next level.
class EnhancePanel : public BaseView<EnhancePanel, UI_EnhancePanel> {
public:
    // Selects and shows an enhancement (an item of the manager's enhanceItems).
    void SetData(EnhanceItem* selected);
    // Shows the manager's stone.
    void RefreshStone();
    // The upgrade button shows whether the selected enhancement's price is within reach.
    void ShowSubmitAffordable();
    // Stops listening for currency changes, then closes the panel.
    void Dispose() override;

    GameMainManager* mgr = nullptr;
    EnhanceItem* item = nullptr;

protected:
    void OnInit() override;

private:
    // The manager's item for the enhancement at `index` of the shipped list; null when the
    // manager has none under its save key.
    EnhanceItem* ItemAt(int index) const;
    int EnhancementCount() const;
    void RenderListItem(int index, gui::Widget& widget) const;
    // The selected enhancement's card is framed; the others are not.
    void ShowSelection(UI_EnhanceItemView& itemView) const;
    void ShowSelectionOnEveryCard() const;
    void __OnItemClicked(gui::EventContext& context);
    void __OnSubmitClicked();
    void __CurrencyChanged();

    // The currency listener; it goes when the panel is disposed or destroyed.
    engine::Subscription currencyChanged;
};
