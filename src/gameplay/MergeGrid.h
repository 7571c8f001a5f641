#pragma once

#include <array>
#include <cstddef>

// The rules of the two 6 x 3 merge grids, apart from the units themselves: where a new unit
// goes, and what dropping one cell onto another does. The central manager applies the outcome
// to its cells (creating, levelling and destroying units, raising the grid events).
namespace MergeGrid {

constexpr int Columns = 6;
constexpr int Rows = 3;
constexpr int CellCount = Columns * Rows;
// The level of an empty cell.
constexpr int NoUnit = -1;

// Cell (x, y) of the grid, listed six to a row.
constexpr int CellIndex(int x, int y) {
    return x + Columns * y;
}
constexpr bool IsCell(int index) {
    return index >= 0 && index < CellCount;
}

// The empty cell with the lowest index, or -1 when every cell holds a unit. A cell is empty
// when it reads as false (a null pointer, an empty or destroyed handle).
template <class Cell>
int FirstEmpty(const std::array<Cell, CellCount>& cells) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (!cells[i]) return static_cast<int>(i);
    }
    return -1;
}

// What dropping the unit of one cell onto another does.
enum class Outcome {
    Same,        // a unit dropped onto its own cell: nothing happens
    OutOfLevel,  // two units of the top level: nothing happens
    Merge,       // two units of one level: the target goes up one level, the source goes
    Swap,        // anything else (an empty cell involved, or two levels): the cells swap
};

// `srcLevel` and `destLevel` are the levels of the units in the two cells (NoUnit for an
// empty cell); `levelCount` is the number of levels in the table.
constexpr Outcome Decide(int src, int dest, int srcLevel, int destLevel, int levelCount) {
    if (src == dest && srcLevel != NoUnit) return Outcome::Same;
    if (srcLevel != NoUnit && destLevel != NoUnit && srcLevel == destLevel) {
        return srcLevel >= levelCount - 1 ? Outcome::OutOfLevel : Outcome::Merge;
    }
    return Outcome::Swap;
}

}  // namespace MergeGrid
