#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "support/GameProcess.h"

namespace {

using testsupport::ReadFile;

using testsupport::GameProcess;
using testsupport::RunGameProcess;

std::string Quoted(const std::filesystem::path& path) {
    return "'" + path.string() + "'";
}

struct UnwritableReport {
    const char* name;
    // The report's path inside a fresh folder; the folder is prepared by `prepare`.
    const char* relative;
    void (*prepare)(const std::filesystem::path& folder);
    const char* message;
};

void PrintTo(const UnwritableReport& c, std::ostream* out) {
    *out << c.name;
}

class ReportThatCannotBeWritten : public ::testing::TestWithParam<UnwritableReport> {};

// Such a run stops before any play: no game.log is started and nothing is saved.
TEST_P(ReportThatCannotBeWritten, EndsTheRunAtStartWithExitCodeTwo) {
    testsupport::TempDir folder;
    const auto& c = GetParam();
    c.prepare(folder.Path());
    const auto data = folder.Path() / "data";
    const GameProcess run = RunGameProcess("--headless --frames 60 --data-dir " + Quoted(data) +
                                           " --report " + Quoted(folder.Path() / c.relative));
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    EXPECT_FALSE(std::filesystem::exists(data / "profile.txt"));
    EXPECT_FALSE(std::filesystem::exists(data / "game.log"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReportThatCannotBeWritten,
    ::testing::Values(UnwritableReport{"NamingAFolder", "reports",
                                       [](const std::filesystem::path& f) {
                                           std::filesystem::create_directories(f / "reports");
                                       },
                                       "it is a folder"},
                      // A regular file where a folder should be: no one, root included, can create under it.
                      UnwritableReport{
                          "InsideAFile", "blocker/r.json",
                          [](const std::filesystem::path& f) { std::ofstream(f / "blocker") << "x"; },
                          "cannot write the report there"},
                      UnwritableReport{"InAMissingFolder", "missing/r.json",
                                       [](const std::filesystem::path&) {}, "cannot write the report there"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(SessionTools, AutoplayWithAScriptIsAUsageError) {
    testsupport::TempDir folder;
    std::ofstream(folder.Path() / "s.txt") << "quit\n";
    const GameProcess run =
        RunGameProcess("--headless --autoplay --script " + Quoted(folder.Path() / "s.txt"));
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.output.find("cannot be combined"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("usage: cave-merge"), std::string::npos) << run.output;
}

TEST(SessionTools, AReportHasARecordPerMinuteAndAPlotBesideIt) {
    testsupport::TempDir folder;
    const auto report = folder.Path() / "r.json";
    // Two minutes and a half of game time.
    const auto recording = folder.Path() / "recording.txt";
    const GameProcess run =
        RunGameProcess("--headless --autoplay --frames 9000 --data-dir " + Quoted(folder.Path() / "data") +
                       " --report " + Quoted(report) + " --record " + Quoted(recording));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto series = nlohmann::json::parse(ReadFile(report));
    ASSERT_TRUE(series.is_array());
    ASSERT_GE(series.size(), 3u) << series.dump();
    for (std::size_t i = 0; i + 1 < series.size(); ++i)
        EXPECT_EQ(series[i]["minute"], i) << series.dump();
    for (const char* key : {"seconds", "caveLevel", "money", "stone", "weaponsPerLevel", "toolsPerLevel",
                            "enhancements", "targetIndex", "kills", "blocksBroken", "purchases"}) {
        EXPECT_TRUE(series.back().contains(key)) << key;
    }
    EXPECT_GT(std::filesystem::file_size(folder.Path() / "r.png"), 1000u);
    // Purchases are what the player paid for: the autoplayer presses a buy, level-up or
    // enhancement button only when it can pay, so the presses count them (merges do not).
    int presses = 0;
    std::istringstream lines(ReadFile(recording));
    for (std::string line; std::getline(lines, line);) {
        for (const char* button :
             {"click GameMainPanel/btnBuy", "click GameMainPanel/btnLevelUp", "click EnhancePanel/btnSubmit"})
            presses += line.rfind(button, 0) == 0 ? 1 : 0;
    }
    EXPECT_GT(presses, 10);
    EXPECT_EQ(series.back()["purchases"], presses);
    for (std::size_t i = 1; i < series.size(); ++i)
        EXPECT_GE(series[i]["purchases"], series[i - 1]["purchases"]);
}

// A session recorded headless replays, with the same seed, to an identical save file.
struct RecordedSession {
    const char* name;
    const char* script;  // the session's own input; null: the autoplayer plays it
    const char* options;
};

void PrintTo(const RecordedSession& c, std::ostream* out) {
    *out << c.name;
}

class RecordedSessionReplay : public ::testing::TestWithParam<RecordedSession> {};

TEST_P(RecordedSessionReplay, EndsInAnIdenticalProfile) {
    testsupport::TempDir folder;
    const auto& c = GetParam();
    const auto recording = folder.Path() / "recording.txt";
    std::string input = "--autoplay";
    if (c.script) {
        std::ofstream(folder.Path() / "session.txt") << c.script;
        input = "--script " + Quoted(folder.Path() / "session.txt");
    }
    const GameProcess played =
        RunGameProcess("--headless " + std::string(c.options) + " " + input + " --record " +
                       Quoted(recording) + " --data-dir " + Quoted(folder.Path() / "played"));
    ASSERT_EQ(played.exitCode, 0) << played.output;
    const GameProcess replayed =
        RunGameProcess("--headless " + std::string(c.options) + " --script " + Quoted(recording) +
                       " --data-dir " + Quoted(folder.Path() / "replayed"));
    ASSERT_EQ(replayed.exitCode, 0) << replayed.output;
    const std::string first = ReadFile(folder.Path() / "played" / "profile.txt");
    const std::string second = ReadFile(folder.Path() / "replayed" / "profile.txt");
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first, second) << ReadFile(recording);
    // The session did what it set out to do: units on both grids and a bought enhancement.
    const auto profile = nlohmann::json::parse(first);
    EXPECT_NE(profile["weapons"][0], -1);
    EXPECT_NE(profile["tools"][0], -1);
    int enhancementLevels = 0;
    for (const auto& pair : profile["enhanceSavePairs"])
        enhancementLevels += pair["level"].get<int>();
    EXPECT_GE(enhancementLevels, 1) << first;
}

INSTANTIATE_TEST_SUITE_P(
    Sessions, RecordedSessionReplay,
    ::testing::Values(RecordedSession{"Scripted",
                                      "frames 10\n"
                                      "click GameMainPanel/btnBuy0\nclick GameMainPanel/btnBuy0\n"
                                      "click GameMainPanel/btnBuy1\nclick GameMainPanel/btnBuy1\n"
                                      "drag GameMainPanel/lstItem0/1 GameMainPanel/lstItem0/0\n"
                                      "click GameMainPanel/btnBuy0\nclick GameMainPanel/btnLevelUp0\n"
                                      "drag GameMainPanel/lstItem1/1 GameMainPanel/lstItem1/0\n"
                                      "wait 100\n"
                                      "click GameMainPanel/btnBuff\nclick EnhancePanel/lstItems/1\n"
                                      "click EnhancePanel/btnSubmit\nclick EnhancePanel/btnCancel\n"
                                      "wait 5\nquit\n",
                                      "--seed 7"},
                      RecordedSession{"Autoplayed", nullptr, "--seed 1 --frames 10800"}),
    [](const auto& param) { return std::string(param.param.name); });

// Played through the real screen by the built-in player: the first wave ends in a boss, whose
// kill raises the cave level, completes the achievement of cave level 1 (logged) and starts a
// new wave, whose mobs are killed in turn.
TEST(SessionTools, ABeatenBossRaisesTheCaveLevelLogsItsAchievementAndANewWaveFollows) {
    testsupport::TempDir folder;
    const auto data = folder.Path() / "data";
    const auto report = folder.Path() / "r.json";
    const GameProcess run = RunGameProcess("--headless --autoplay --frames 10800 --data-dir " + Quoted(data) +
                                           " --report " + Quoted(report));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::string log = ReadFile(data / "game.log");
    EXPECT_NE(log.find("完成任务：关卡到达(1/1)"), std::string::npos) << log;
    const auto series = nlohmann::json::parse(ReadFile(report));
    std::size_t raised = series.size();
    for (std::size_t i = 0; i < series.size() && raised == series.size(); ++i) {
        if (series[i]["caveLevel"].get<int>() >= 1) raised = i;
    }
    ASSERT_LT(raised, series.size()) << "the first boss falls within three minutes";
    // A wave is twenty kills and the boss; more than that many kills in all means that mobs
    // spawned again after the boss fell.
    EXPECT_GT(series.back()["kills"].get<int>(), 21);
    EXPECT_GT(series.back()["kills"].get<int>(), series[raised]["kills"].get<int>());
}

}  // namespace
