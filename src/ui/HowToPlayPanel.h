#pragma once

#include "ui/BaseView.h"
#include "ui/UI_Bindings.h"

// The help page; a tap anywhere on it closes it.
class HowToPlayPanel : public BaseView<HowToPlayPanel, UI_HowToPlayPanel> {
protected:
    void OnInit() override;
};
