#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/PageOptions.h"

namespace {

// What a query string turns into: the options a page takes, each bad part left out on its own
// with a line that says why, the rest still applied.
TEST(PageOptionsTest, AQueryGivesThePageOptionsAndLeavesOutOnlyWhatIsWrong) {
    struct Case {
        const char* query;
        std::optional<std::uint64_t> seed;
        bool autoplay;
        std::optional<long> frames;
        std::size_t problems;
    };
    const Case cases[] = {
        {"", std::nullopt, false, std::nullopt, 0},
        {"?", std::nullopt, false, std::nullopt, 0},
        {"?seed=7&autoplay", 7, true, std::nullopt, 0},
        {"seed=7&autoplay=1&frames=600", 7, true, 600, 0},
        {"?autoplay=true&&seed=%37", 7, true, std::nullopt, 0},
        {"?seed=abc&autoplay", std::nullopt, true, std::nullopt, 1},
        {"?seed=&frames=-1", std::nullopt, false, std::nullopt, 2},
        {"?autoplay=0", std::nullopt, false, std::nullopt, 1},
        {"?data-dir=/tmp&screenshot=x.png&seed=3", 3, false, std::nullopt, 2},
        {"?headless&help&version", std::nullopt, false, std::nullopt, 3},
        {"?seed=5&seed=9", 9, false, std::nullopt, 0},
        {"?%zz=1&seed=1%", std::nullopt, false, std::nullopt, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        const app::PageOptions parsed = app::ParsePageOptions(c.query);
        EXPECT_EQ(parsed.options.seed, c.seed);
        EXPECT_EQ(parsed.options.autoplay, c.autoplay);
        EXPECT_EQ(parsed.options.frames, c.frames);
        EXPECT_EQ(parsed.problems.size(), c.problems);
        EXPECT_FALSE(parsed.options.headless);
        EXPECT_FALSE(parsed.options.dataDir);
        EXPECT_FALSE(parsed.options.screenshot);
    }
}

TEST(PageOptionsTest, AProblemNamesThePartOfTheQuery) {
    const app::PageOptions parsed = app::ParsePageOptions("?seed=abc&report=r.json");
    ASSERT_EQ(parsed.problems.size(), 2u);
    EXPECT_NE(parsed.problems[0].find("seed=abc"), std::string::npos) << parsed.problems[0];
    EXPECT_NE(parsed.problems[0].find("whole number"), std::string::npos) << parsed.problems[0];
    EXPECT_NE(parsed.problems[1].find("'report'"), std::string::npos) << parsed.problems[1];
}

}  // namespace
