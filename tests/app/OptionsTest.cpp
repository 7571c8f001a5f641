#include <gtest/gtest.h>

#include <cctype>
#include <optional>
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

// The forms people type (getopt_long's): a value as the next word or after "=", a long name
// shortened while it stays unambiguous, "--" ending the options.
TEST(Options, TheUsualFormsOfACommandLine) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::optional<std::filesystem::path> dataDir;
        std::optional<long> frames;
        bool headless;
    };
    const Case cases[] = {
        {"value as the next word", {"--data-dir", "/tmp/x"}, "/tmp/x", {}, false},
        {"value after =", {"--data-dir=/tmp/x"}, "/tmp/x", {}, false},
        {"value with = in it", {"--data-dir=/tmp/a=b"}, "/tmp/a=b", {}, false},
        {"after =, a value may begin with --", {"--data-dir=--odd"}, "--odd", {}, false},
        {"a value with spaces", {"--data-dir", "/tmp/my games"}, "/tmp/my games", {}, false},
        {"number after =", {"--frames=5", "--headless"}, {}, 5, true},
        {"shortened names", {"--head", "--fr", "7", "--data=d"}, "d", 7, true},
        {"-- ends the options", {"--headless", "--"}, {}, {}, true},
        {"the last of a repeated option", {"--frames", "1", "--frames=2"}, {}, 2, false},
    };
    for (const Case& c : cases) {
        const auto parsed = app::ParseOptions(c.args);
        ASSERT_EQ(parsed.error, "") << c.name;
        EXPECT_EQ(parsed.options.dataDir, c.dataDir) << c.name;
        EXPECT_EQ(parsed.options.frames, c.frames) << c.name;
        EXPECT_EQ(parsed.options.headless, c.headless) << c.name;
    }
    EXPECT_TRUE(app::ParseOptions({"-h"}).options.help);
    EXPECT_TRUE(app::ParseOptions({"--verbose"}).options.verbose);
    // Each call parses its own command line: nothing is left from the one before.
    EXPECT_FALSE(app::ParseOptions({}).options.headless);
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
        BadLine{"RecordWithoutFile", {"--record", "--headless"}, "--record needs a value"},
        BadLine{"EmptyJoinedValue", {"--data-dir="}, "--data-dir needs a value"},
        BadLine{"EmptyJoinedNumber", {"--frames="}, "--frames needs a value"},
        BadLine{"BadJoinedNumber", {"--frames=ten"}, "whole number"},
        BadLine{"ValueForASwitch", {"--headless=yes"}, "option --headless takes no value"},
        BadLine{"UnknownJoined", {"--bogus=1"}, "unknown option '--bogus=1'"},
        BadLine{"Ambiguous", {"--s", "1"}, "unknown option '--s'"},
        BadLine{"AWord", {"play"}, "unexpected argument 'play'"},
        BadLine{"OptionAfterDoubleDash", {"--", "--headless"}, "unexpected argument '--headless'"},
        BadLine{"WordAfterAGoodOne", {"--headless", "x"}, "unexpected argument 'x'"}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
