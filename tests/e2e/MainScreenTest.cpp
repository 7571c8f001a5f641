#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <future>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "gameplay/PlayerProfile.h"
#include "support/GameProcess.h"
#include "support/TestSupport.h"

// The main screen of the real game, played headless by scripted clicks and drags. What the
// player did is read back from the save file the game writes and from its log.
namespace {

using testsupport::ReadFile;

using nlohmann::json;

constexpr int Cells = 18;

int Count(const std::string& text, const std::string& needle) {
    int n = 0;
    for (auto at = text.find(needle); at != std::string::npos; at = text.find(needle, at + needle.size()))
        ++n;
    return n;
}

// A grid as saved: -1 for an empty cell, else the unit's level.
std::vector<int> Grid(std::initializer_list<std::pair<int, int>> levelByCell) {
    std::vector<int> grid(Cells, -1);
    for (auto [cell, level] : levelByCell)
        grid[static_cast<std::size_t>(cell)] = level;
    return grid;
}

class MainScreenTest : public ::testing::Test {
protected:
    std::filesystem::path Data() const { return dir.Path() / "data"; }
    std::filesystem::path ProfileFile() const { return Data() / "profile.txt"; }
    std::string Shot(const std::string& name) const { return (dir.Path() / name).string(); }

    testsupport::GameProcess Run(const std::string& script) {
        const auto file = dir.Path() / "input.script";
        std::ofstream(file) << script;
        return testsupport::RunGameProcess("--headless --data-dir '" + Data().string() + "' --script '" +
                                           file.string() + "'");
    }
    // The save file, or null when it is missing or not JSON.
    std::optional<json> Profile() const {
        if (!std::filesystem::exists(ProfileFile())) return std::nullopt;
        json doc = json::parse(ReadFile(ProfileFile()), nullptr, false);
        if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
        return doc;
    }
    json ProfileOrFail() const {
        auto doc = Profile();
        if (!doc) ADD_FAILURE() << "no readable " << ProfileFile() << ":\n" << ReadFile(ProfileFile());
        return doc.value_or(json::object());
    }
    void WriteProfile(const json& doc) const {
        std::filesystem::create_directories(Data());
        std::ofstream(ProfileFile()) << doc.dump();
    }
    std::string Log() const { return ReadFile(Data() / "game.log"); }

    // A saved game in the file's own shape, every number 0 and both grids empty.
    static json EmptyProfile() {
        PlayerProfile profile;
        profile.weapons = Grid({});
        profile.tools = Grid({});
        return json::parse(profile.Write());
    }

    testsupport::TempDir dir;
};

TEST_F(MainScreenTest, ANewGameBuysItsFirstWeaponAndDiggerFreeAndAMinuteOfPlayEarnsMoneyAndStone) {
    const auto run = Run("wait 0.5\nscreenshot " + Shot("start.png") +
                         "\nclick GameMainPanel/btnBuy0\nclick GameMainPanel/btnBuy1\nframes 2\nscreenshot " +
                         Shot("bought.png") + "\nwait 60\nscreenshot " + Shot("minute.png") + "\nquit\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::string log = Log();
    EXPECT_NE(log.find("没有存档"), std::string::npos) << "a new game";
    const json profile = ProfileOrFail();
    ASSERT_FALSE(profile.empty());
    // Tier 0 costs nothing on either side: one unit of level 0 in the first cell of each grid.
    EXPECT_EQ(profile["weapons"].get<std::vector<int>>(), Grid({{0, 0}}));
    EXPECT_EQ(profile["tools"].get<std::vector<int>>(), Grid({{0, 0}}));
    EXPECT_EQ(profile["weaponExp"], 1);
    EXPECT_EQ(profile["toolExp"], 1);
    EXPECT_EQ(profile["weaponInfoLevel"], 0);
    EXPECT_EQ(profile["toolInfoLevel"], 0);
    // Money comes only from kills, stone only from broken blocks.
    EXPECT_GT(profile["money"].get<int>(), 0) << "mobs spawned and were killed\n" << log;
    EXPECT_GT(profile["stone"].get<int>(), 0) << "the digger broke blocks\n" << log;
    EXPECT_GE(profile["seconds"].get<int>(), 60);
    EXPECT_LE(profile["seconds"].get<int>(), 62);
    for (const char* shot : {"start.png", "bought.png", "minute.png"})
        EXPECT_TRUE(std::filesystem::exists(Shot(shot))) << shot;
}

TEST_F(MainScreenTest, ComingBackTwoHoursLaterPaysAQuarterOfTheLastMinutesRate) {
    const auto at = [this](long long now, const std::string& script) {
        const auto file = dir.Path() / "input.script";
        std::ofstream(file) << script;
        return testsupport::RunGameProcess(
            "--headless --data-dir '" + Data().string() + "' --script '" + file.string() + "'",
            "CAVE_MERGE_WALL_CLOCK=" + std::to_string(now));
    };
    constexpr long long Then = 1'750'000'000;
    const auto first = at(Then, "click GameMainPanel/btnBuy0\nclick GameMainPanel/btnBuy1\nwait 60\nquit\n");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    const json before = ProfileOrFail();
    const json away = json::parse(ReadFile(Data() / "away.json"), nullptr, false);
    ASSERT_TRUE(away.is_object()) << ReadFile(Data() / "away.json");
    EXPECT_EQ(away["savedAt"], Then);
    EXPECT_EQ(away["playSeconds"], before["seconds"]);
    const double window = away["windowSeconds"].get<double>();
    EXPECT_NEAR(window, 60, 2);
    const auto share = [&](const char* key) {
        return static_cast<long long>(std::floor(away[key].get<double>() * 0.25 * 7200 / window));
    };
    ASSERT_GT(share("money"), 0);
    ASSERT_GT(share("stone"), 0);

    // The dialog is there to be closed, over the main screen, right at the start.
    const auto second = at(
        Then + 7200, "frames 3\nscreenshot " + Shot("welcome.png") + "\nclick DialogPanel/btnSubmit\nquit\n");
    ASSERT_EQ(second.exitCode, 0) << second.output;
    const std::string paid = "离线收益：离开 7200 秒，计 7200 秒，金钱 +" + std::to_string(share("money")) +
                             "，石料 +" + std::to_string(share("stone"));
    EXPECT_NE(Log().find(paid), std::string::npos) << paid << "\n" << Log();
    const json after = ProfileOrFail();
    // Paid at the start; the frame after closing the dialog may add a kill, never take away.
    EXPECT_GE(after["money"].get<long long>(), before["money"].get<long long>() + share("money"));
    EXPECT_GE(after["stone"].get<long long>(), before["stone"].get<long long>() + share("stone"));
    EXPECT_TRUE(std::filesystem::exists(Shot("welcome.png")));
}

TEST_F(MainScreenTest, DraggingMergesEqualUnitsMovesOntoEmptyCellsAndNeverLeavesItsGrid) {
    // Three free weapons (cells 0 to 2) and two free diggers (cells 0 and 1), all of level 0.
    const std::string buy =
        "click GameMainPanel/btnBuy0\nclick GameMainPanel/btnBuy0\nclick GameMainPanel/btnBuy0\n"
        "click GameMainPanel/btnBuy1\nclick GameMainPanel/btnBuy1\n";
    const std::string drags =
        "drag GameMainPanel/lstItem0/0 GameMainPanel/lstItem0/1\n"   // merge: level 1 in cell 1
        "drag GameMainPanel/lstItem0/2 GameMainPanel/lstItem0/5\n"   // move: level 0 to cell 5
        "drag GameMainPanel/lstItem0/5 GameMainPanel/lstItem0/1\n"   // levels differ: swap
        "drag GameMainPanel/lstItem0/1 GameMainPanel/lstItem1/3\n"   // a weapon onto the digger grid
        "drag GameMainPanel/lstItem1/0 GameMainPanel/lstItem0/4\n"   // a digger onto the weapon grid
        "drag GameMainPanel/lstItem0/9 GameMainPanel/lstItem0/1\n"   // from an empty cell
        "drag GameMainPanel/lstItem0/5 GameMainPanel/lstItem0/5\n"   // onto itself
        "drag GameMainPanel/lstItem1/1 GameMainPanel/lstItem1/0\n";  // merge diggers
    const auto run = Run("wait 0.5\n" + buy + "frames 2\n" + drags + "frames 2\nscreenshot " +
                         Shot("merged.png") + "\nquit\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const json profile = ProfileOrFail();
    ASSERT_FALSE(profile.empty());
    EXPECT_EQ(profile["weapons"].get<std::vector<int>>(), Grid({{1, 0}, {5, 1}}));
    EXPECT_EQ(profile["tools"].get<std::vector<int>>(), Grid({{0, 1}}));
}

TEST_F(MainScreenTest, LevelUpRaisesTheLowestUnitAndChargesItsPrice) {
    // Shipped tiers: weapons tier 1 costs 12 stone; diggers tier 2 costs 40 money; every tier
    // gives 1 experience. Only one grid holds units, so the currency it is paid in has no
    // income during the run.
    struct Case {
        const char* what;
        const char* button;
        const char* grid;
        const char* currency;
        const char* tierKey;
        const char* expKey;
        int tier;
        std::vector<int> before, after;
        int paid;
    };
    const Case cases[] = {
        // Lowest: cell 1 at level 2 -> 3, one past tier 1 twice: 2 x 12. Then cell 0 (the first
        // of two level 3s) -> 4, two past it: 4 x 12.
        {"weapons", "btnLevelUp0", "weapons", "stone", "weaponInfoLevel", "weaponExp", 1,
         Grid({{0, 3}, {1, 2}}), Grid({{0, 4}, {1, 3}}), 24 + 48},
        // Lowest: cell 0 at level 2 -> 3, at most one past tier 2: the tier's own 40 each.
        {"diggers", "btnLevelUp1", "tools", "money", "toolInfoLevel", "toolExp", 2, Grid({{0, 2}, {1, 2}}),
         Grid({{0, 3}, {1, 3}}), 40 + 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        json saved = EmptyProfile();
        saved[c.grid] = c.before;
        saved[c.currency] = 100;
        saved[c.tierKey] = c.tier;
        WriteProfile(saved);
        const std::string click = std::string("click GameMainPanel/") + c.button + "\nframes 2\n";
        const auto run = Run("wait 0.5\n" + click + click + "screenshot " +
                             Shot(std::string(c.what) + ".png") + "\nquit\n");
        ASSERT_EQ(run.exitCode, 0) << run.output;
        const json profile = ProfileOrFail();
        ASSERT_FALSE(profile.empty());
        EXPECT_EQ(profile[c.grid].get<std::vector<int>>(), c.after);
        EXPECT_EQ(profile[c.currency].get<int>(), 100 - c.paid);
        EXPECT_EQ(profile[c.expKey].get<int>(), 2);
        EXPECT_EQ(profile[c.tierKey].get<int>(), c.tier);
    }
}

TEST_F(MainScreenTest, TheQuitButtonSavesBeforeItsDialogAndCancelKeepsPlaying) {
    // The dialog stays up for 20 s while this test reads the save file the button wrote.
    auto game = std::async(std::launch::async, [&] {
        return Run(
            "wait 0.5\nclick GameMainPanel/btnBuy0\nframes 2\nclick GameMainPanel/btnQuit\nframes 2\n"
            "screenshot " +
            Shot("dialog.png") +
            "\nwait 20\nclick DialogPanel/btnCancel\nframes 2\nclick GameMainPanel/btnBuy0\nframes 2\n"
            "quit\n");
    });
    std::optional<json> whileAsking;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!whileAsking && game.wait_for(std::chrono::milliseconds(2)) != std::future_status::ready &&
           std::chrono::steady_clock::now() < deadline)
        whileAsking = Profile();
    const auto run = game.get();
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_TRUE(whileAsking.has_value()) << "no save file appeared while the game ran";
    EXPECT_EQ((*whileAsking)["weapons"].get<std::vector<int>>(), Grid({{0, 0}})) << "saved at the button";
    // After cancelling, play went on: a second weapon, and the quit saved again.
    const json atQuit = ProfileOrFail();
    ASSERT_FALSE(atQuit.empty());
    EXPECT_EQ(atQuit["weapons"].get<std::vector<int>>(), Grid({{0, 0}, {1, 0}}));
    EXPECT_LT(atQuit["seconds"].get<int>(), 10) << "game time stood still while the dialog was open";
    EXPECT_EQ(Count(Log(), "保存存档"), 2) << Log();
    EXPECT_TRUE(std::filesystem::exists(Shot("dialog.png")));
}

TEST_F(MainScreenTest, ASecondStartLoadsTheGameTheDialogsQuitSaved) {
    json saved = EmptyProfile();
    saved["weapons"] = Grid({{0, 3}, {7, 1}});
    saved["tools"] = Grid({{2, 2}, {17, 0}});
    saved["weaponInfoLevel"] = 2;
    saved["toolInfoLevel"] = 1;
    saved["weaponExp"] = 4;
    saved["toolExp"] = 3;
    saved["caveIndex"] = 2;
    saved["seconds"] = 3725;
    saved["targetIndex"] = 1;
    saved["targetPay"] = 40;
    saved["money"] = 500;
    saved["stone"] = 700;
    WriteProfile(saved);
    // Play a while, buy one of each (tier 2 weapons cost 14 stone, tier 1 diggers 10 money),
    // then quit through the dialog.
    const auto first =
        Run("wait 0.5\nwait 20\nclick GameMainPanel/btnBuy0\nclick GameMainPanel/btnBuy1\nframes 2\nclick "
            "GameMainPanel/btnQuit\nframes 2\nclick DialogPanel/btnSubmit\nframes 5\n");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    EXPECT_NE(Log().find("存档加载成功"), std::string::npos);
    const json afterFirst = ProfileOrFail();
    ASSERT_FALSE(afterFirst.empty());
    EXPECT_EQ(afterFirst["weapons"].get<std::vector<int>>(), Grid({{0, 3}, {1, 2}, {7, 1}}));
    EXPECT_EQ(afterFirst["tools"].get<std::vector<int>>(), Grid({{0, 1}, {2, 2}, {17, 0}}));
    EXPECT_EQ(afterFirst["weaponExp"], 5);
    EXPECT_EQ(afterFirst["toolExp"], 4);
    EXPECT_GE(afterFirst["seconds"].get<int>(), 3725 + 20);
    EXPECT_EQ(afterFirst["targetIndex"], 1);
    EXPECT_EQ(afterFirst["targetPay"], 40);

    // The second start shows the same game and, quitting at once, saves it unchanged.
    const auto second = Run("wait 0.5\nscreenshot " + Shot("loaded.png") + "\nquit\n");
    ASSERT_EQ(second.exitCode, 0) << second.output;
    const json afterSecond = ProfileOrFail();
    ASSERT_FALSE(afterSecond.empty());
    for (const char* key : {"weapons", "tools", "weaponExp", "toolExp", "weaponInfoLevel", "toolInfoLevel",
                            "caveIndex", "targetIndex", "targetPay", "money", "stone", "enhanceSavePairs"})
        EXPECT_EQ(afterSecond[key], afterFirst[key]) << key;
    EXPECT_GE(afterSecond["seconds"].get<int>(), afterFirst["seconds"].get<int>());
    EXPECT_LE(afterSecond["seconds"].get<int>(), afterFirst["seconds"].get<int>() + 1);
}

}  // namespace
