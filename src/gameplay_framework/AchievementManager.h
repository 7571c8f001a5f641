#pragma once

#include "framework/GameSystemComponent.h"

// The achievements. Seam: the gameplay-framework work builds the items and their listener here.
class AchievementManager : public GameSystemComponent {
public:
    void OnInit() override {}
};
