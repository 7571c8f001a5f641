#pragma once

#include "ui/BaseView.h"
#include "ui/UI_Bindings.h"

class GameMainManager;
struct GTargetItem;

// The chain of paid targets: the current one with the money still due, paid in parts; after
// the last, a closing text.
class GameTargetPanel : public BaseView<GameTargetPanel, UI_GameTargetPanel> {
public:
    void SetData(const GTargetItem* item);
    void UpdateRemain();

    const GTargetItem* gtarget = nullptr;

protected:
    void OnInit() override;

private:
    GameMainManager* mgr() const;
};
