#pragma once

#include "ui/BaseView.h"
#include "ui/UI_Bindings.h"

class GameMainManager;
struct GTargetItem;

// The chain of paid targets: the current one with the money still due, paid in parts; after
// the last, a closing text.
class GameTargetPanel : public BaseView<GameTargetPanel, UI_GameTargetPanel> {
public:
    // Shows a target (page 0), or the closing text for null (page 1).
    void SetData(const GTargetItem* item);
    // Shows the money still due on the target shown.
    void UpdateRemain();
    // How many targets of the chain are done, of how many.
    void ShowProgress();
    // The panel's third page: every achievement, done or with its progress.
    void ShowAchievements();

    const GTargetItem* gtarget = nullptr;

protected:
    void OnInit() override;

private:
    GameMainManager* mgr() const;
    // Pays what the money allows towards the target shown; completes it when fully paid.
    void __OnSubmitClicked();
    void CompleteTarget(const GTargetItem& completed);
};
