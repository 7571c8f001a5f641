#pragma once

#include <queue>
#include <string>

#include "ui/BaseView.h"
#include "ui/UI_Bindings.h"

// A screen-wide layer above every window that shows short texts one after another as
// floating tips, at most one every 0.67 s of game time. It lets touches through.
class TipsPanel : public BaseView<TipsPanel, UI_TipsPanel> {
public:
    static constexpr float TipInterval = 0.67f;
    // Queues a tip; the per-frame step shows it.
    void AddTip(const std::string& tip);
    // Tips queued and not yet shown.
    std::size_t Waiting() const { return tips.size(); }

protected:
    void OnInit() override;
    void OnUpdate() override;

private:
    // Where the next tip starts: the shared spot, or below the shop's cards while it is open.
    const gui::Widget& TipAnchor() const;
    std::queue<std::string> tips;
    float itval = 0;
};
