#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "support/GameProcess.h"

// The shipped content's pace, as the built-in player meets it: the real program plays a new
// game headless for 15 minutes of game time (seed 1) and its per-minute report is checked
// against the balance goals that this stretch covers. The figures for a whole hour are in the
// README's "Balance" section.
namespace {

using nlohmann::json;
using testsupport::GameProcess;
using testsupport::RunGameProcess;

constexpr int FramesPerMinute = 60 * 60;

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The first minute whose record shows at least `level`, or -1.
int MinuteReaching(const json& series, int level) {
    for (const json& record : series)
        if (record["caveLevel"].get<int>() >= level) return record["minute"].get<int>();
    return -1;
}

TEST(BalanceTest, TheAutoplayerReachesCaveFiveWithinFifteenMinutesBuyingAllAlong) {
    testsupport::TempDir folder;
    const auto report = folder.Path() / "r.json";
    const GameProcess run = RunGameProcess(
        "--headless --autoplay --seed 1 --frames " + std::to_string(15 * FramesPerMinute) + " --data-dir '" +
        (folder.Path() / "data").string() + "' --report '" + report.string() + "'");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const json series = json::parse(ReadFile(report), nullptr, false);
    ASSERT_TRUE(series.is_array() && series.size() >= 15) << ReadFile(report);

    const int caveFive = MinuteReaching(series, 5);
    EXPECT_GE(caveFive, 0) << "cave level 5 within 15 minutes\n" << series.dump();
    // The first boss falls within the first few minutes.
    const int firstBoss = MinuteReaching(series, 1);
    EXPECT_GE(firstBoss, 0);
    EXPECT_LE(firstBoss, 5) << series.dump();

    // Within the first minute a player who buys whenever possible sees kills (money) and broken
    // blocks (stone), and has bought more than the free first units.
    const json& minuteOne = series[1];
    EXPECT_EQ(minuteOne["minute"], 1);
    EXPECT_GT(minuteOne["kills"].get<int>(), 0);
    EXPECT_GT(minuteOne["blocksBroken"].get<int>(), 0);
    EXPECT_GT(minuteOne["purchases"].get<int>(), 6);

    // Something is bought in every stretch of five minutes.
    for (std::size_t i = 5; i < series.size(); ++i)
        EXPECT_GT(series[i]["purchases"].get<int>(), series[i - 5]["purchases"].get<int>())
            << "no purchase from minute " << series[i - 5]["minute"] << " to " << series[i]["minute"];
}

}  // namespace
