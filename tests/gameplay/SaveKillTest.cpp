#include <gtest/gtest.h>

#include "killtest/SaveKillHarness.h"
#include "support/TestSupport.h"

namespace {

// A short run of the kill harness (make killtest runs a thousand trials): the real game,
// killed with SIGKILL in every step of its atomic writes, never leaves a file lost or half
// written, every start loads what the killed run before it left, and a second copy started on a
// folder in play never starts.
TEST(SaveKillTest, AGameKilledMidSaveLeavesEveryFileOldOrNewAndTheNextStartLoadsIt) {
    testsupport::TempDir work;
    killtest::HarnessOptions options;
    options.game = testsupport::BuildDir() / "cave-merge";
    options.workDir = work.Path();
    options.trials = 60;
    options.lanes = 4;
    // Longer pauses than make killtest's: on a loaded machine the harness may wake late, and each
    // step must still be wide enough to be hit.
    options.pauseMicroseconds = 1000;
    const killtest::Report report = killtest::RunHarness(options);
    const std::string text = report.Text(options);
    std::printf("%s", text.c_str());
    EXPECT_TRUE(report.failures.empty()) << text;
    EXPECT_EQ(report.trials, options.trials) << text;
    for (auto landing : {killtest::Landing::Write, killtest::Landing::Flush, killtest::Landing::Rename,
                         killtest::Landing::FlushFolder}) {
        int kills = 0;
        if (report.landed.count(landing)) {
            for (const auto& [file, n] : report.landed.at(landing))
                kills += n;
        }
        EXPECT_GT(kills, 0) << "no kill landed in " << killtest::LandingName(landing) << "\n" << text;
    }
    EXPECT_GT(report.differed, 0) << "some kills must hit a file whose text changes";
    EXPECT_EQ(report.startsLoaded, report.startsWithProfile);
    EXPECT_EQ(report.finalStartsLoaded, options.lanes);
    // The two-copies lane: every second copy was refused, and its first copy lost nothing (the
    // checks above cover every trial of it).
    EXPECT_GT(report.secondCopies, 0);
    EXPECT_EQ(report.secondCopiesRefused, report.secondCopies) << text;
    EXPECT_EQ(report.leftoverTemporaryFiles, 0) << "the final starts remove what killed writes left";
}

}  // namespace
