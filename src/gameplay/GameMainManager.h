#pragma once

#include "framework/GameSystemComponent.h"

// Owner of the game in progress. Seam: the core-gameplay work fills in the game's state and
// operations; until then starting, ticking and ending a game do nothing.
class GameMainManager : public GameSystemComponent {
public:
    void StartGame() {}
    void GameTick() {}
    void EndGame() {}

    // The current cave level, from 0; the achievements compare it with their targets.
    int curCaveLevel = 0;
};
