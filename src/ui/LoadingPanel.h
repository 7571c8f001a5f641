#pragma once

#include "ui/BaseView.h"
#include "ui/UI_Bindings.h"

// Shows the progress of a scene load.
class LoadingPanel : public BaseView<LoadingPanel, UI_LoadingPanel> {
public:
    // Shows prog (0 to 1) as a percentage with two decimals ("50.00%").
    void SetProg(float prog);
};
