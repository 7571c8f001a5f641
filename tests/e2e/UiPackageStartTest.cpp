#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/GameApp.h"
#include "e2e/HeadlessRun.h"
#include "platform/engine/Log.h"
#include "support/TestSupport.h"

namespace {

using nlohmann::json;

std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The game's UI package, broken in one way on a copy of the assets.
struct Broken {
    const char* name;
    std::function<void(const std::filesystem::path& file)> breakIt;
    const char* expected;  // the one error line holds this, beside the file's name
};

void PrintTo(const Broken& c, std::ostream* out) {
    *out << c.name;
}

void ChangeJson(const std::filesystem::path& file, const std::function<void(json&)>& change) {
    json document = json::parse(std::ifstream(file));
    change(document);
    std::ofstream(file) << document.dump(1);
}

class BrokenUiPackage : public ::testing::TestWithParam<Broken> {
protected:
    void SetUp() override {
        std::filesystem::copy(CAVE_ASSETS_DIR, assets.Path(), std::filesystem::copy_options::recursive);
    }
    int Run() { return testsupport::RunHeadlessInProcess(assets.Path(), data.Path(), 30); }
    testsupport::TempDir assets, data;
};

// Without its UI package the game has no screen: the start ends as for a broken scene, with one
// line naming the file and the item and exit code 1, before the main game runs, and the
// player's files stay as they were.
TEST_P(BrokenUiPackage, EndsTheStartWithOneLineAndExitCodeOne) {
    const Broken& c = GetParam();
    c.breakIt(assets.Path() / "ui" / "Game.json");
    const std::string profile = "a player's save, whatever it holds";
    const std::string settings = R"({"globalVolume": 0.25})";
    std::ofstream(data.Path() / "profile.txt") << profile;
    std::ofstream(data.Path() / "settings.json") << settings;
    testsupport::LogCapture log;
    EXPECT_EQ(Run(), 1);
    ASSERT_EQ(log.Count(engine::LogLevel::Error) + log.Count(engine::LogLevel::Exception), 1);
    std::string line;
    for (const auto& l : log.Lines()) {
        if (l.level != engine::LogLevel::Info) line = l.text;
    }
    EXPECT_NE(line.find("Game.json"), std::string::npos) << line;
    EXPECT_NE(line.find(c.expected), std::string::npos) << line;
    EXPECT_EQ(log.Count("进入主游戏状态"), 0);
    EXPECT_EQ(ReadAll(data.Path() / "profile.txt"), profile);
    // The settings may be written back on the way out, with the same values.
    EXPECT_EQ(json::parse(ReadAll(data.Path() / "settings.json")), json::parse(settings));
}

INSTANTIATE_TEST_SUITE_P(
    Faults, BrokenUiPackage,
    ::testing::Values(
        Broken{"Missing", [](const auto& file) { std::filesystem::remove(file); }, "cannot be read"},
        Broken{"NotJson", [](const auto& file) { std::ofstream(file) << "{\"items\": ["; },
               "not a valid package"},
        Broken{"UnknownKind",
               [](const auto& file) {
                   ChangeJson(file, [](json& d) { d["items"][6]["children"][0]["kind"] = "txt"; });
               },
               "item 'GameMainPanel' child 0: unknown kind 'txt'"},
        Broken{"TooManyCells",
               [](const auto& file) {
                   ChangeJson(file, [](json& d) { d["items"][6]["children"][30]["numItems"] = 100000000; });
               },
               "item 'GameMainPanel' child 30: 'numItems' must be from 0 to 1000"},
        Broken{"CountBeyondAnInt",
               [](const auto& file) {
                   ChangeJson(file, [](json& d) { d["items"][6]["children"][30]["numItems"] = 1e300; });
               },
               "item 'GameMainPanel' child 30: 'numItems': expected a whole number"},
        Broken{"ABoundItemMissing",
               [](const auto& file) { ChangeJson(file, [](json& d) { d["items"].erase(10); }); },
               "item ui://"}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
