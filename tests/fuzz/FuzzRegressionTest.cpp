// Replays, in the ordinary test builds (default and asan), every input a fuzz target once failed
// on (tests/fuzz_regressions/<target>/) and the committed seeds (fuzz/corpus/<target>/),
// through the entry point the fuzzer called. A reader that crashes, lets an exception escape or
// breaks an invariant on one of them ends this program, which fails the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <vector>

#include "fuzz/FuzzTargets.h"
#include "support/TestSupport.h"

namespace fuzz {
// Names the target in the test's description.
void PrintTo(const Target& target, std::ostream* out) {
    *out << target.name;
}
}  // namespace fuzz

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> FilesIn(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (entry.is_regular_file()) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

int Replay(const fuzz::Target& target, const fs::path& file) {
    const std::string bytes = testsupport::ReadFile(file);
    return target.run(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

class FuzzRegressionTest : public ::testing::TestWithParam<fuzz::Target> {};

TEST_P(FuzzRegressionTest, FoundInputsAreHandled) {
    for (const fs::path& file :
         FilesIn(fs::path(CAVE_SOURCE_DIR) / "tests/fuzz_regressions" / GetParam().name)) {
        SCOPED_TRACE(file.string());
        EXPECT_EQ(Replay(GetParam(), file), 0);
    }
}

TEST_P(FuzzRegressionTest, SeedsAreHandled) {
    const auto seeds = FilesIn(fs::path(CAVE_SOURCE_DIR) / "fuzz/corpus" / GetParam().name);
    ASSERT_FALSE(seeds.empty()) << "no seeds committed for " << GetParam().name;
    for (const fs::path& file : seeds) {
        SCOPED_TRACE(file.string());
        EXPECT_EQ(Replay(GetParam(), file), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Readers, FuzzRegressionTest,
                         ::testing::ValuesIn(fuzz::Targets().begin(), fuzz::Targets().end()),
                         [](const ::testing::TestParamInfo<fuzz::Target>& param) {
                             return std::string(param.param.name);
                         });

}  // namespace
