#pragma once

#include <array>

#include "platform/engine/Math.h"

// The world positions that the main screen's layout gives the game, filled by the main panel.
// Sizes are in UI layout units (100 per world unit) until AfterInjectData converts them.
struct WorldData {
    static constexpr float UiUnitsPerWorldUnit = 100;

    std::array<engine::Vec3, 5> mobSpawnPos{};       // origin of each mob placeholder
    std::array<engine::Vec3, 18> toolEntSpawnPos{};  // centre of each digger-grid cell
    engine::Vec3 blockSpawnPos;                      // top-left corner of the dig ground
    float blockWidth = 0;                            // dig ground size, UI units
    float blockHeight = 0;
    engine::Vec3 shootPoint;  // where bullets start
    float wunit = 0;          // one block, world units (blocks are square)
    float hunit = 0;

    // The dig ground is six blocks wide.
    void AfterInjectData() { wunit = hunit = blockWidth / UiUnitsPerWorldUnit / 6; }
    // The centre of digger-grid cell (x, y); the zero position past the end.
    engine::Vec3 GetToolEntSpawnPos(int x, int y) const {
        const int i = x + 6 * y;
        return (i >= 0 && i < 18) ? toolEntSpawnPos[static_cast<std::size_t>(i)] : engine::Vec3{};
    }
    // The centre of the block in column x, row y, relative to the column's top-left corner
    // (rows grow downwards, local y up).
    engine::Vec3 GetBlockLocalPos(int x, int y) const {
        return {wunit * static_cast<float>(x) + wunit * 0.5f, hunit * static_cast<float>(-y) - hunit * 0.5f,
                0};
    }
};
