/*
 * Checks the command-line parser and its help text. `ParseOptions` takes the arguments without a
 * program name and gives back the options together with an error text, where an empty text means
 * success. Valid lines are checked field by field. The help text is then fed back to the parser
 * line by line, so the two cannot drift apart. A table of bad lines covers the refusals.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <sstream>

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

// --help shows each option on a line of its own ("  --name [VALUE]  what it does"), and every
// option it shows is one the parser takes, with a value where the line names one.
TEST(Options, UsageShowsEachOptionOnOneLine) {
    std::istringstream usage(app::Usage());
    std::string line;
    std::getline(usage, line);
    EXPECT_EQ(line, "usage: cave-merge [options]");
    while (std::getline(usage, line)) {
        // `rfind` with position 0 is a starts-with test. It has to be fatal, since a blank line
        // would leave `name` empty and `name.back()` undefined.
        ASSERT_EQ(line.rfind("  --", 0), 0u) << "not an option line: '" << line << "'";
        std::istringstream words(line);
        std::string name, word;
        words >> name;
        if (name.back() == ',') words >> word;  // "--help, -h": the short form
        if (name.back() == ',') name.pop_back();
        // Each option is parsed alone, so a pair that cannot be combined does not disturb the
        // result.
        std::vector<std::string> args{name};
        words >> word;
        // A value in capitals follows an option that takes one.
        if (std::isupper(static_cast<unsigned char>(word[0]))) {
            // "1" serves as a whole number and as a path alike.
            args.push_back("1");
            words >> word;
        }
        // A failed extraction leaves `word` unchanged, so a line that ends at its value still
        // holds the capitals here and fails.
        EXPECT_FALSE(word.empty() || std::isupper(static_cast<unsigned char>(word[0])))
            << "no description: " << line;
        EXPECT_EQ(app::ParseOptions(args).error, "") << line;
    }
}

struct BadLine {
    const char* name;
    std::vector<std::string> args;
    // A part of the expected error, not the whole text.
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

// "-3" is taken as the value of --frames and refused as a number, while "--headless" is not taken
// as a value at all. The autoplay and script pair stands in both orders, because the refusal must
// not depend on which comes first.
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
