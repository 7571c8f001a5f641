#include <gtest/gtest.h>

#include "app/Options.h"

namespace {

TEST(Options, ValidCommandLine) {
    const auto parsed =
        app::ParseOptions({"--headless", "--frames", "180", "--data-dir", "/tmp/x", "--seed", "42"});
    ASSERT_EQ(parsed.error, "");
    EXPECT_TRUE(parsed.options.headless);
    EXPECT_EQ(parsed.options.frames, 180);
    EXPECT_EQ(parsed.options.dataDir, std::filesystem::path("/tmp/x"));
    EXPECT_EQ(parsed.options.seed, 42u);
}

TEST(Options, AutoplayReportAndRecord) {
    const auto parsed = app::ParseOptions({"--autoplay", "--report", "r.json", "--record", "s.txt"});
    ASSERT_EQ(parsed.error, "");
    EXPECT_TRUE(parsed.options.autoplay);
    EXPECT_EQ(parsed.options.report, std::filesystem::path("r.json"));
    EXPECT_EQ(parsed.options.record, std::filesystem::path("s.txt"));
}

struct BadLine {
    const char* name;
    std::vector<std::string> args;
    const char* message;
};

void PrintTo(const BadLine& line, std::ostream* out) {
    *out << line.name;
}

class BadOptions : public ::testing::TestWithParam<BadLine> {};

TEST_P(BadOptions, AreRefusedWithAMessage) {
    const auto parsed = app::ParseOptions(GetParam().args);
    EXPECT_NE(parsed.error.find(GetParam().message), std::string::npos) << parsed.error;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, BadOptions,
    ::testing::Values(
        BadLine{"Unknown", {"--bogus"}, "unknown option '--bogus'"},
        BadLine{"NoValue", {"--frames"}, "--frames needs a value"},
        BadLine{"Word", {"--frames", "ten"}, "whole number"},
        BadLine{"Negative", {"--frames", "-3"}, "whole number"},
        BadLine{"OptionForValue", {"--data-dir", "--headless"}, "--data-dir needs a value"},
        BadLine{"SeedNotANumber", {"--seed", "1x"}, "whole number"},
        BadLine{"AfterAGoodOne", {"--headless", "-x"}, "unknown option '-x'"},
        BadLine{"AutoplayWithScript", {"--autoplay", "--script", "s.txt"}, "cannot be combined"},
        BadLine{"ScriptWithAutoplay", {"--script", "s.txt", "--autoplay"}, "cannot be combined"},
        BadLine{"ReportWithoutFile", {"--report"}, "--report needs a value"},
        BadLine{"RecordWithoutFile", {"--record", "--headless"}, "--record needs a value"}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
