#pragma once

#include "gameplay_framework/DataAssets.h"

// Base of every data asset of the game's own gameplay data.
class GameSO : public DataAsset {};
