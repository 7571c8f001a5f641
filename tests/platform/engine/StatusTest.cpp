#include "platform/engine/Status.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The one-line message every caller prints is assembled from the parts a failure keeps apart.
TEST(StatusTest, AFailureKeepsItsPartsApartAndJoinsThemIntoOneLine) {
    const struct {
        const char* what;
        engine::Status status;
        const char* message;
    } cases[] = {
        {"success", engine::Status(), ""},
        {"a file", engine::Status::Failure("data/profile.txt", "cannot be opened"),
         "data/profile.txt: cannot be opened"},
        {"text in memory", engine::Status::Failure({}, "not a JSON object"), "not a JSON object"},
        {"a line of a file", engine::Status::Failure("a.script", "'jump': unknown command").AtLine(3),
         "a.script line 3: 'jump': unknown command"},
        {"through a link",
         engine::Status::Failure("link.txt", "cannot be replaced").Through("/real/file.txt"),
         "link.txt (-> /real/file.txt): cannot be replaced"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.status.Message(), c.message);
        EXPECT_EQ(c.status.Ok(), std::string(c.message).empty());
    }
    EXPECT_EQ(cases[3].status.Path(), "a.script");
    EXPECT_EQ(cases[3].status.Reason(), "'jump': unknown command");
}

// A result made from a success without a value still reads as a failure, never as an empty value.
TEST(StatusTest, AResultHasAValueOrAFailureNeverNeither) {
    const engine::Result<int> made(7);
    ASSERT_TRUE(made);
    EXPECT_EQ(*made, 7);
    EXPECT_TRUE(made.Error().Ok());
    const engine::Result<int> failed(engine::Status::Failure("x", "broken"));
    EXPECT_FALSE(failed);
    EXPECT_EQ(failed.Message(), "x: broken");
    const engine::Result<int> empty{engine::Status()};
    EXPECT_FALSE(empty);
    EXPECT_FALSE(empty.Message().empty());
}

}  // namespace
