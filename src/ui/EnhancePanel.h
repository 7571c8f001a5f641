#pragma once

#include "ui/BaseView.h"
#include "ui/UI_Bindings.h"

class GameMainManager;
struct EnhanceItem;

// The shop of permanent enhancements: the list, the selected one in detail with its price in
// stone, and the purchase of its next level.
class EnhancePanel : public BaseView<EnhancePanel, UI_EnhancePanel> {
public:
    void SetData(EnhanceItem* selected);
    void RefreshStone();
    void Dispose() override;

    GameMainManager* mgr = nullptr;
    EnhanceItem* item = nullptr;

protected:
    void OnInit() override;
};
