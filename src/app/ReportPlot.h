#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine/Status.h"

namespace app {

struct ReportRecord;

// Draws a session report as a line chart: money and stone on the left axis, the cave level on
// the right, play time in minutes along the bottom, with a legend. Drawn with the software
// renderer into a surface and written as PNG; the game's own font labels it.
class ReportPlot {
public:
    static constexpr int Width = 1200;
    static constexpr int Height = 720;
    // A failure naming the file and the reason when the picture cannot be written.
    [[nodiscard]] static engine::Status Write(const std::vector<ReportRecord>& records,
                                              const std::filesystem::path& file);
};

}  // namespace app
