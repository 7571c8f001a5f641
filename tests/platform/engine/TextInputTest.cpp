#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

#include "platform/engine/Log.h"
#include "platform/engine/Numbers.h"
#include "platform/engine/TextUtils.h"
#include "support/TestSupport.h"

namespace {

// Numbers written as text (script lines, options, text files) go through one conversion that
// takes the whole text or nothing: never an exception, a wrap or an infinity.
TEST(ParseNumber, TakesTheWholeTextInRangeOrNothing) {
    struct Case {
        const char* text;
        std::optional<long long> asInt;  // as an int
        std::optional<double> asFloat;   // as a float
    };
    const Case cases[] = {
        {"42", 42, 42.0},
        {"-7", -7, -7.0},
        {"0", 0, 0.0},
        {"2147483647", 2147483647LL, 2147483647.0},
        {"2147483648", std::nullopt, 2147483648.0},  // one beyond an int
        {"99999999999", std::nullopt, 99999999999.0},
        {"99999999999999999999999999", std::nullopt, 1e26},
        {"1e39", std::nullopt, std::nullopt},  // beyond a float
        {"1e999", std::nullopt, std::nullopt},
        {"2.5", std::nullopt, 2.5},
        {"inf", std::nullopt, std::nullopt},
        {"nan", std::nullopt, std::nullopt},
        {"+3", std::nullopt, std::nullopt},
        {" 3", std::nullopt, std::nullopt},
        {"3 ", std::nullopt, std::nullopt},
        {"3x", std::nullopt, std::nullopt},
        {"0x10", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {"-", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto i = engine::ParseNumber<int>(c.text);
        EXPECT_EQ(i.has_value(), c.asInt.has_value()) << c.text;
        if (i && c.asInt) {
            EXPECT_EQ(*i, *c.asInt) << c.text;
        }
        const auto f = engine::ParseNumber<float>(c.text);
        EXPECT_EQ(f.has_value(), c.asFloat.has_value()) << c.text;
        if (f && c.asFloat) {
            EXPECT_FLOAT_EQ(*f, static_cast<float>(*c.asFloat)) << c.text;
        }
    }
    EXPECT_EQ(engine::ParseNumber<std::uint64_t>("18446744073709551615"),
              std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(engine::ParseNumber<std::uint64_t>("18446744073709551616"), std::nullopt);
    EXPECT_EQ(engine::ParseNumber<std::uint64_t>("-1"), std::nullopt) << "no wrap to the largest";
    EXPECT_EQ(engine::ParseNumber<long>("-9223372036854775809"), std::nullopt);
}

// A line quoted in an error is cut to 200 characters and shows every byte it quotes.
TEST(QuotedLine, IsCutToTheLimitAndShowsControlBytes) {
    const std::string cjk = "加";  // three bytes, one character
    struct Case {
        std::string line;
        std::string quoted;
    };
    const Case cases[] = {
        {"click a/b", "click a/b"},
        {std::string(200, 'x'), std::string(200, 'x')},
        {std::string(201, 'x'), std::string(200, 'x') + "..."},
        {std::string(100000, 'x'), std::string(200, 'x') + "..."},
        {std::string("a\0b", 3), "a\\x00b"},  // a NUL does not end the message
        {"a\x1b[2Jb", "a\\x1b[2Jb"},          // nor can a terminal escape clear the screen
        {"a\tb", "a\tb"},
        {std::string(199, 'x') + cjk + cjk, std::string(199, 'x') + cjk + "..."},  // never half a character
    };
    for (const Case& c : cases)
        EXPECT_EQ(engine::QuotedLine(c.line), c.quoted) << c.line.substr(0, 40);
}

// Every log line is one line and whole: a NUL in a message does not end it.
TEST(LogLine, ANulOrALineBreakInAMessageKeepsItOneWholeLine) {
    testsupport::LogCapture log;
    engine::Log::SetStderrEnabled(false);
    engine::Log::Error(std::string("file.json: bad \0 value\nnext", 27));
    engine::Log::SetStderrEnabled(true);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].text, "file.json: bad \\x00 value | next");
}

std::string Read(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Each run's log replaces the one before, which is kept as game.log.1 (one generation).
TEST(LogFile, KeepsThePreviousRunsLogAsDotOne) {
    testsupport::TempDir dir;
    const auto file = dir.Path() / "game.log";
    const auto previous = dir.Path() / "game.log.1";
    engine::Log::SetStderrEnabled(false);
    for (const char* run : {"first run", "second run", "third run"}) {
        ASSERT_TRUE(engine::Log::OpenFile(file));
        engine::Log::Info(run);
        engine::Log::CloseFile();
    }
    engine::Log::SetStderrEnabled(true);
    EXPECT_NE(Read(file).find("third run"), std::string::npos);
    EXPECT_EQ(Read(file).find("second run"), std::string::npos) << "this run's log starts empty";
    EXPECT_NE(Read(previous).find("second run"), std::string::npos);
    EXPECT_EQ(Read(previous).find("first run"), std::string::npos);
}

}  // namespace
