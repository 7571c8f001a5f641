#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "support/GameProcess.h"

namespace {

using testsupport::GameProcess;
using testsupport::RunGameProcess;

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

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
    const GameProcess run = RunGameProcess("--headless --autoplay --frames 9000 --data-dir " +
                                           Quoted(folder.Path() / "data") + " --report " + Quoted(report));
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
}

}  // namespace
