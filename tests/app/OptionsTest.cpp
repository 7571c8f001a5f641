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

struct BadLine {
    std::vector<std::string> args;
    const char* message;
};

class BadOptions : public ::testing::TestWithParam<BadLine> {};

TEST_P(BadOptions, AreRefusedWithAMessage) {
    const auto parsed = app::ParseOptions(GetParam().args);
    EXPECT_NE(parsed.error.find(GetParam().message), std::string::npos) << parsed.error;
}

INSTANTIATE_TEST_SUITE_P(Lines, BadOptions,
                         ::testing::Values(BadLine{{"--bogus"}, "unknown option '--bogus'"},
                                           BadLine{{"--frames"}, "--frames needs a value"},
                                           BadLine{{"--frames", "ten"}, "whole number"},
                                           BadLine{{"--frames", "-3"}, "whole number"},
                                           BadLine{{"--data-dir", "--headless"}, "--data-dir needs a value"},
                                           BadLine{{"--seed", "1x"}, "whole number"}));

}  // namespace
