#pragma once

#include "ui/BaseView.h"
#include "ui/UI_Bindings.h"

// The main screen of a running game: the two grids, the buy and level-up buttons and the
// heads-up texts. The grids' drag and drop, the buying and the texts' updates are added by the
// main-screen work; this builds the screen and opens the help and settings panels.
class GameMainPanel : public BaseView<GameMainPanel, UI_GameMainPanel> {
protected:
    void OnInit() override;
};
