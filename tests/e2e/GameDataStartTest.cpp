#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "app/GameApp.h"
#include "e2e/HeadlessRun.h"
#include "platform/engine/Log.h"
#include "support/TestSupport.h"

namespace {

using nlohmann::json;

// The game started in-process on a copy of the assets in which one gameplay data file has one
// field changed.
struct Changed {
    const char* name;
    const char* file;
    std::function<void(json&)> change;
    const char* field;  // the field the message must name
    const char* rule;   // and the rule it breaks
};

void PrintTo(const Changed& c, std::ostream* out) {
    *out << c.name;
}

class GameDataStart : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::copy(CAVE_ASSETS_DIR, assets.Path(), std::filesystem::copy_options::recursive);
    }
    void Change(const char* file, const std::function<void(json&)>& change) {
        const auto path = assets.Path() / file;
        json document = json::parse(std::ifstream(path));
        change(document);
        std::ofstream(path) << document.dump(2);
    }
    int Run(long frames) { return testsupport::RunHeadlessInProcess(assets.Path(), data.Path(), frames); }
    testsupport::TempDir assets, data;
};

class BrokenGameData : public GameDataStart, public ::testing::WithParamInterface<Changed> {};

// A table that breaks a rule the game relies on stops the start with one message naming the
// asset, the field and the rule, before the main game begins.
TEST_P(BrokenGameData, StopsTheStartWithOneMessageNamingTheAssetTheFieldAndTheRule) {
    const Changed& c = GetParam();
    Change(c.file, c.change);
    testsupport::LogCapture log;
    EXPECT_EQ(Run(30), 1);
    ASSERT_EQ(log.Count(engine::LogLevel::Error) + log.Count(engine::LogLevel::Exception), 1);
    std::string line;
    for (const auto& l : log.Lines()) {
        if (l.level != engine::LogLevel::Info) line = l.text;
    }
    EXPECT_NE(line.find(std::filesystem::path(c.file).filename().string()), std::string::npos) << line;
    EXPECT_NE(line.find(c.field), std::string::npos) << line;
    EXPECT_NE(line.find(c.rule), std::string::npos) << line;
    EXPECT_EQ(log.Count("进入主游戏状态"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, BrokenGameData,
    ::testing::Values(Changed{"LevelIsNotItsIndex", "data/game/WeaponBuyData.json",
                              [](json& d) { d["weaponInfoes"][3]["level"] = 5; }, "weaponInfoes[3].level",
                              "must equal its index 3"},
                      Changed{"TierIsNotItsIndex", "data/game/ToolBuyData.json",
                              [](json& d) { d["toolBuyInfoes"][1]["level"] = 0; }, "toolBuyInfoes[1].level",
                              "must equal its index"},
                      Changed{"NoBlockKinds", "data/game/DigData.json",
                              [](json& d) { d["digBlockInfoes"] = json::array(); }, "digBlockInfoes",
                              "must not be empty"},
                      Changed{"NoMobs", "data/game/BattleCaveData.json",
                              [](json& d) { d["mobInfoes"] = json::array(); }, "mobInfoes",
                              "must not be empty"},
                      // 2^24 + 1: a float would round a hit of 1 on it away.
                      Changed{"BossHealthBeyondAFloat", "data/game/BattleCaveData.json",
                              [](json& d) { d["bossInfoes"].back()["health"] = 16777217; }, "bossInfoes[",
                              "must be at most 16777216"},
                      Changed{"DiggerHealthBeyondAFloat", "data/game/ToolBuyData.json",
                              [](json& d) { d["toolInfoes"][0]["health"] = 16777217; },
                              "toolInfoes[0].health", "must be at most 16777216"},
                      Changed{"MoreWeightsThanKinds", "data/game/DigData.json",
                              [](json& d) {
                                  // One weight more than there are kinds, however many are shipped.
                                  d["digBlockPriorities"][0]["priorities"] =
                                      std::vector<int>(d["digBlockInfoes"].size() + 1, 1);
                              },
                              "digBlockPriorities[0].priorities", "must not be longer than digBlockInfoes"},
                      Changed{"NegativeWeight", "data/game/DigData.json",
                              [](json& d) { d["digBlockPriorities"][1]["priorities"][0] = -1; },
                              "digBlockPriorities[1].priorities", "must not be negative"},
                      Changed{"NamedEnhancementNotListed", "data/game/EnhanceData.json",
                              [](json& d) { d["soes"].erase(0); }, "addCash", "must also stand in soes"},
                      Changed{"ShortLevelTable", "data/enhance/enhance_stone.json",
                              [](json& d) { d["levelInfo"].erase(d["levelInfo"].size() - 1); }, "levelInfo",
                              "needs an entry for every level"}),
    [](const auto& param) { return std::string(param.param.name); });

// A sprite that the data names but that does not exist: the game plays on, the sprite shows
// nothing, and the path is logged once however many mobs use it.
TEST_F(GameDataStart, AMissingSpriteShowsNothingAndIsLoggedOnce) {
    Change("data/game/BattleCaveData.json", [](json& d) { d["mobInfoes"][0]["spriteUrl"] = "no_such_mob"; });
    testsupport::LogCapture log;
    EXPECT_EQ(Run(60 * 20), 0) << "twenty seconds: several mobs of cave level 0 spawn";
    EXPECT_EQ(log.Count("no_such_mob"), 1);
    EXPECT_GE(log.Count("进入主游戏状态"), 1);
}

}  // namespace
