#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "framework/GameUtils.h"
#include "gameplay/EnhanceSO.h"
#include "gameplay/GameMainManager.h"
#include "gameplay/GameSession.h"
#include "gameplay/MobEntity.h"
#include "gameplay/PlayerProfile.h"
#include "gameplay_framework/AchievementManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/storage/Files.h"
#include "platform/storage/Settings.h"
#include "support/GameProcess.h"

namespace {

namespace fs = std::filesystem;

class SaveGameTest : public testsupport::GameSessionTest {
protected:
    // Leaves the main game (which saves), puts `text` in place of the profile while the scene
    // loads, and enters the main game again, which loads it.
    void RestartWithProfile(const std::string& text) {
        Procedure().ChangeState(GameProcedure::GameState::GameMain);
        // The game must be in its loading state here: a profile written before the leaving save
        // would be overwritten, and one written after the load would not be seen. A failed
        // assertion leaves just this helper, so the calling test goes on with the old profile.
        ASSERT_FALSE(InMainGame());
        WriteProfile(text);
        WaitForMainGame();
    }
    std::vector<fs::path> BrokenFiles() const {
        std::vector<fs::path> found;
        for (auto& entry : fs::directory_iterator(dataDir->Path())) {
            // rfind with position 0 can match at the start only, so this is a prefix test.
            if (entry.path().filename().string().rfind("profile.txt.broken-", 0) == 0)
                found.push_back(entry.path());
        }
        // Directory iteration has no defined order, while the callers index the result. Names with
        // an earlier time stamp come first, and a name without a counter comes before the same
        // name with one.
        std::sort(found.begin(), found.end());
        return found;
    }
    // Returns the full texts in log order, so a caller can check the number of lines, their order
    // and their wording at once.
    std::vector<std::string> LinesWith(const testsupport::LogCapture& log, const std::string& needle) {
        std::vector<std::string> found;
        for (auto& line : log.Lines()) {
            if (line.text.find(needle) != std::string::npos) found.push_back(line.text);
        }
        return found;
    }
    void ExpectNewGame() {
        GameMainManager& m = Mgr();
        EXPECT_EQ(Levels(m.weapons), std::vector<int>(18, -1));
        EXPECT_EQ(Levels(m.tools), std::vector<int>(18, -1));
        // Compares addresses: the current tier must point to the first entry of the shared table,
        // not to a copy with equal values.
        EXPECT_EQ(m.weaponBuyInfo, &So().weaponBuyDataSO->weaponBuyInfos[0]);
        EXPECT_EQ(m.toolBuyInfo, &So().toolBuyDataSO->toolBuyInfoes[0]);
        EXPECT_EQ(m.Money(), 0);
        EXPECT_EQ(m.Stone(), 0);
        EXPECT_EQ(m.weaponBuyExp, 0);
        EXPECT_EQ(m.toolBuyExp, 0);
        EXPECT_EQ(m.curCaveLevel, 0);
        EXPECT_EQ(m.seconds, 0);
        EXPECT_EQ(m.tarIndex, 0);
        EXPECT_EQ(m.tarHasSend, 0);
        ASSERT_EQ(m.enhanceItems.size(), So().enhanceDataSO->soes.size());
        for (auto& [key, item] : m.enhanceItems)
            EXPECT_EQ(item->level, 0) << key;
    }
    std::string SuccessLine() const { return "保存存档 " + ProfileFile().string(); }
    // The number is appended to the whole file name, which gives profile.txt.1; the path operator
    // would make it an entry below profile.txt.
    fs::path Backup(int n) const { return ProfileFile().string() + "." + std::to_string(n); }
    void RemoveBackups() const {
        // A missing backup is no error here, since fs::remove just returns false when nothing is
        // there.
        for (int n = 1; n <= 3; ++n)
            fs::remove(Backup(n));
    }
    // The money of a saved profile (-1 when the file is not a profile).
    static int MoneyIn(const fs::path& file) {
        // The -1 also covers an empty text and a refused document, so a comparison with an
        // expected amount fails instead of reading an empty optional.
        const auto profile = PlayerProfile::Read(ReadFile(file));
        return profile ? profile->money : -1;
    }
    // A profile with only its money set, as the game writes it.
    static std::string ProfileWithMoney(int money) {
        PlayerProfile profile;
        profile.money = money;
        return profile.Write();
    }
};

TEST_F(SaveGameTest, FirstStartIsANewGameAndSwitchesTheAchievementsOn) {
    // The capture has to exist before the boot, because the messages counted below are logged
    // while the game starts.
    testsupport::LogCapture log;
    BootGame();
    EXPECT_EQ(log.Count("没有存档"), 1);
    EXPECT_EQ(log.Count("存档加载成功"), 0);
    ExpectNewGame();
    std::vector<std::string> order;
    for (const EnhanceSO* so : So().enhanceDataSO->soes)
        order.push_back(so->saveKey);
    EXPECT_EQ(Mgr().enhanceOrder, order) << "registered in the order of the enhancement data";
    const auto& achievements = GameLocator::Instance()->AchievementManager->Items();
    ASSERT_FALSE(achievements.empty());
    EXPECT_EQ(log.Count("检查关卡"), static_cast<int>(achievements.size())) << "each achievement checks once";
}

TEST_F(SaveGameTest, SavingAndLoadingRestoresTheGame) {
    // One pass for each layout, since both have to load alike. The passes share a single test
    // body, so the fixture is rebuilt by hand at the end of each.
    for (bool pretty : {true, false}) {
        SCOPED_TRACE(pretty ? "pretty" : "compact");
        BootGame();
        GameMainManager& m = Mgr();
        m.prettyPrint = pretty;
        // Maps cell to level. The two grids use different cells, and level 0 appears in cell 0, so
        // a lost offset, swapped grids or a level 0 taken for empty would be noticed.
        const std::map<int, int> weapons = {{0, 0}, {4, 7}, {9, 11}, {17, 3}};
        const std::map<int, int> tools = {{1, 2}, {5, 5}, {12, 11}};
        for (auto [cell, level] : weapons)
            PlaceWeapon(cell, level);
        for (auto [cell, level] : tools)
            PlaceTool(cell, level);
        m.weaponBuyInfo = &So().weaponBuyDataSO->weaponBuyInfos[3];
        m.toolBuyInfo = &So().toolBuyDataSO->toolBuyInfoes[5];
        m.weaponBuyExp = 17;
        m.toolBuyExp = 4;
        m.Money(54321);
        m.Stone(777);
        m.curCaveLevel = 6;
        m.seconds = 3725;
        m.tarIndex = 2;
        m.tarHasSend = 450;
        // Gives the enhancements the levels 1, 2, 3 and so on in their registered order, so a
        // level restored to the wrong key shows up.
        int n = 0;
        for (const std::string& key : m.enhanceOrder)
            m.enhanceItems[key]->level = ++n;
        // The wave is not saved.
        m.beatMobCount = 3;
        m.spawnMobCount = 5;
        m.hasSpawnBoss = true;
        m.bossTimer = 12;

        testsupport::LogCapture log;
        m.SaveGame();
        EXPECT_EQ(LinesWith(log, "保存存档"), std::vector<std::string>{SuccessLine()});
        const std::string text = ReadFile(ProfileFile());
        // An indented document contains line breaks and a compact one has none, so this must agree
        // with the flag of the pass.
        EXPECT_EQ(text.find('\n') != std::string::npos, pretty) << text;

        RestartGame();
        EXPECT_EQ(log.Count("存档加载成功"), 1);
        GameMainManager& loaded = Mgr();
        // Builds the expected grids from the same maps: cells that are not named stay at -1, as in
        // cell 4 = 7 and cell 5 = -1 for the weapons.
        std::vector<int> weaponLevels(18, -1), toolLevels(18, -1);
        for (auto [cell, level] : weapons)
            weaponLevels[cell] = level;
        for (auto [cell, level] : tools)
            toolLevels[cell] = level;
        EXPECT_EQ(Levels(loaded.weapons), weaponLevels);
        EXPECT_EQ(Levels(loaded.tools), toolLevels);
        EXPECT_EQ(loaded.weapons[4]->info, &WeaponLevels()[7]) << "the table's own entry";
        EXPECT_EQ(loaded.tools[12]->info, &ToolLevels()[11]);
        EXPECT_EQ(loaded.weaponBuyInfo, &So().weaponBuyDataSO->weaponBuyInfos[3]);
        EXPECT_EQ(loaded.toolBuyInfo, &So().toolBuyDataSO->toolBuyInfoes[5]);
        EXPECT_EQ(loaded.weaponBuyExp, 17);
        EXPECT_EQ(loaded.toolBuyExp, 4);
        EXPECT_EQ(loaded.Money(), 54321);
        EXPECT_EQ(loaded.Stone(), 777);
        EXPECT_EQ(loaded.curCaveLevel, 6);
        EXPECT_EQ(loaded.seconds, 3725);
        EXPECT_EQ(loaded.tarIndex, 2);
        EXPECT_EQ(loaded.tarHasSend, 450);
        // Starts again at 0 so the loop expects the same 1, 2, 3 that were given out before the
        // save.
        n = 0;
        for (const std::string& key : loaded.enhanceOrder)
            EXPECT_EQ(loaded.enhanceItems[key]->level, ++n) << key;
        EXPECT_EQ(loaded.beatMobCount, 0) << "a fresh wave";
        EXPECT_EQ(loaded.spawnMobCount, 0);
        EXPECT_FALSE(loaded.hasSpawnBoss);
        EXPECT_EQ(loaded.bossTimer, 0);

        // The framework calls SetUp and TearDown once around the whole body. Calling them in this
        // order ends the pass and starts a new fixture, and the last SetUp is matched by the
        // framework's own TearDown.
        TearDown();
        SetUp();
    }
}

TEST_F(SaveGameTest, TheDocumentListsTheStateInItsOrder) {
    BootGame();
    PlaceWeapon(2, 5);
    Mgr().Money(10);
    Mgr().SaveGame();
    // Parsed as ordered_json so that the key order in the file is still visible in the loop below.
    const auto document = nlohmann::ordered_json::parse(ReadFile(ProfileFile()));
    std::vector<std::string> keys;
    for (auto& [key, value] : document.items())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"stone", "money", "weapons", "tools", "weaponExp", "toolExp",
                                              "weaponInfoLevel", "toolInfoLevel", "caveIndex", "seconds",
                                              "targetIndex", "targetPay", "enhanceSavePairs"}));
    std::vector<int> weapons(18, -1);
    weapons[2] = 5;
    EXPECT_EQ(document["weapons"].get<std::vector<int>>(), weapons);
    EXPECT_EQ(document["tools"].get<std::vector<int>>(), std::vector<int>(18, -1));
    EXPECT_EQ(document["money"], 10);
    // Checked before the first pair is indexed. Each registered enhancement has a pair, even at
    // level 0.
    ASSERT_EQ(document["enhanceSavePairs"].size(), Mgr().enhanceOrder.size());
    EXPECT_EQ(document["enhanceSavePairs"][0]["saveKey"], Mgr().enhanceOrder[0]);
}

// What a stored file holds that the game itself would not write.
TEST_F(SaveGameTest, StoredCellsAndTiersAreReadWithinTheTables) {
    BootGame();
    // The limits come from the loaded tables, so the expected values follow when the data gets
    // more levels or tiers.
    const int top = static_cast<int>(WeaponLevels().size()) - 1;
    const int lastTier = static_cast<int>(So().weaponBuyDataSO->weaponBuyInfos.size()) - 1;
    std::vector<int> twenty(20, 1), ten(10, 2), mixed(18, -1), past(18, -1);
    // Besides -1, other negative numbers down to the lowest int must read as empty, while 0 must
    // give a unit of the first level.
    mixed[0] = -1, mixed[1] = -5, mixed[2] = 0, mixed[3] = -2147483647 - 1;
    // Cell 0 is far past the table, cell 1 is one past it and cell 2 is exactly at the top. The
    // first two are lowered and logged, the third is valid, hence 2 clamp lines per grid.
    past[0] = 99, past[1] = top + 1, past[2] = top;
    struct Case {
        const char* what;
        std::vector<int> stored;
        std::vector<int> cells;
        int clampLines;
        int weaponTier, toolTier;  // stored
        int weaponTierRead, toolTierRead;
    };
    auto filled = [](int count, int level) {
        std::vector<int> cells(18, -1);
        std::fill(cells.begin(), cells.begin() + count, level);
        return cells;
    };
    // The last four numbers of a row are the stored weapon and tool tiers, then the tiers expected
    // after loading. Tiers are limited at both ends: a stored 99 or 1000 reads as the last tier,
    // and -3 or -1 as tier 0.
    const Case cases[] = {
        {"20 numbers: the last two are ignored", twenty, filled(18, 1), 0, 2, 3, 2, 3},
        {"10 numbers: cells 10 to 17 stay empty", ten, filled(10, 2), 0, 0, 0, 0, 0},
        {"negative numbers leave cells empty, 0 is a unit",
         mixed,
         {-1, -1, 0, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
         0,
         99,
         -3,
         lastTier,
         0},
        {"levels past the table keep their units at the top",
         past,
         {top, top, top, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
         2,
         -1,
         1000,
         0,
         static_cast<int>(So().toolBuyDataSO->toolBuyInfoes.size()) - 1},
        {"an empty array", {}, std::vector<int>(18, -1), 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The same array is stored for both grids, which is why one list of expected cells serves
        // for both. The keys left out read as their defaults.
        nlohmann::json document = {{"weapons", c.stored},
                                   {"tools", c.stored},
                                   {"weaponInfoLevel", c.weaponTier},
                                   {"toolInfoLevel", c.toolTier}};
        testsupport::LogCapture log;
        RestartWithProfile(document.dump());
        EXPECT_EQ(log.Count("存档加载成功"), 1);
        EXPECT_EQ(Levels(Mgr().weapons), c.cells);
        EXPECT_EQ(Levels(Mgr().tools), c.cells);
        EXPECT_EQ(Mgr().weaponBuyInfo, &So().weaponBuyDataSO->weaponBuyInfos[c.weaponTierRead]);
        EXPECT_EQ(Mgr().toolBuyInfo, &So().toolBuyDataSO->toolBuyInfoes[c.toolTierRead]);
        const auto clamped = LinesWith(log, "超出等级表");
        // Both grids hold the same numbers, so the row with 2 lowered cells gives 2 * 2 = 4 lines.
        EXPECT_EQ(static_cast<int>(clamped.size()), 2 * c.clampLines) << "one line per cell of each grid";
        if (c.clampLines) {
            // The first line belongs to weapon cell 0, so the weapons have to be loaded before the
            // tools for this index to hold.
            EXPECT_EQ(clamped[0],
                      "存档中武器格子 0 的等级 99 超出等级表，按最高等级 " + std::to_string(top) + " 载入");
        }
        EXPECT_TRUE(BrokenFiles().empty()) << "a readable file is never set aside";
    }
}

TEST_F(SaveGameTest, StoredNumbersAreTakenAsTheyAreWithoutEvents) {
    BootGame();
    // Copied as a string because the manager is looked up anew after the restart, and the key is
    // still needed then.
    const std::string firstKey = Mgr().enhanceOrder.front();
    nlohmann::ordered_json document = {
        {"money", 12'000'000},
        {"stone", 5},
        {"caveIndex", 4},
        {"enhanceSavePairs",
         {{{"saveKey", "no such enhancement"}, {"level", 9}}, {{"saveKey", firstKey}, {"level", 2}}}}};
    // Starts counting while the old game still runs, so the count covers the leaving, the loading
    // and the entry into the new game.
    testsupport::EventCounter events;
    testsupport::LogCapture log;
    RestartWithProfile(document.dump());
    EXPECT_EQ(Mgr().Money(), 12'000'000) << "the cap applies from the next change";
    EXPECT_EQ(Mgr().Stone(), 5);
    EXPECT_EQ(Mgr().curCaveLevel, 4);
    EXPECT_EQ(Mgr().enhanceItems[firstKey]->level, 2);
    for (std::size_t i = 1; i < Mgr().enhanceOrder.size(); ++i)
        EXPECT_EQ(Mgr().enhanceItems[Mgr().enhanceOrder[i]]->level, 0) << "no pair: level 0";
    EXPECT_EQ(Mgr().enhanceItems.count("no such enhancement"), 0u);
    EXPECT_EQ(events[GameEventType::CurrencyChanged], 0) << "loading raises no event";
    EXPECT_EQ(events[GameEventType::OnWeaponAdded] + events[GameEventType::OnToolAdded], 0);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    // Asks for 12,000,001 and gets 9,999,999: the first change after loading brings the amount
    // down to the cap, even though the change itself was an increase.
    Mgr().Money(Mgr().Money() + 1);
    EXPECT_EQ(Mgr().Money(), 9'999'999);
}

TEST_F(SaveGameTest, AProfileThatCannotBeUsedIsKeptAsideAndANewGameStarts) {
    BootGame();
    // The name carries eight digits, a dash, six digits and, when the name is already taken, a
    // dash and a counter.
    const std::regex asideName(R"(profile\.txt\.broken-\d{8}-\d{6}(-\d+)?)");
    // Covers an empty file, white space alone, a document cut short, text that is no JSON, JSON
    // that is no object, wrong types, a number that overflows, and bytes that are not valid UTF-8.
    const char* cases[] = {"",
                           "  \n\t",
                           "{\"stone\": 12, \"money\"",
                           "not json at all",
                           "[1, 2, 3]",
                           "{\"money\": \"lots\"}",
                           "{\"weapons\": [1, \"x\"]}",
                           "{\"money\": 1e999}",
                           "\xff\xfe{}"};
    for (const char* text : cases) {
        SCOPED_TRACE(std::string("profile: ") + text);
        // Leaving comes first because it saves, and that save can write both the profile and a
        // backup. Removing or writing files before it would be undone.
        Procedure().ChangeState(GameProcedure::GameState::GameMain);
        RemoveBackups();  // with none, a new game starts (the backups have their own test)
        WriteProfile(text);
        // Created after the leaving save, whose success line contains the searched word too and
        // would make the count below 2.
        testsupport::LogCapture log;
        WaitForMainGame();
        // The searched word is part of the new-game, success and save messages alike, so a single
        // match proves that none of those was logged beside the error.
        const auto lines = LinesWith(log, "存档");
        ASSERT_EQ(lines.size(), 1u) << "one line, and neither the new-game nor the success line";
        EXPECT_NE(lines[0].find("开始新游戏"), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(ProfileFile().string()), std::string::npos) << lines[0];
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
        ExpectNewGame();
        const auto broken = BrokenFiles();
        ASSERT_EQ(broken.size(), 1u);
        EXPECT_TRUE(std::regex_match(broken[0].filename().string(), asideName)) << broken[0];
        EXPECT_NE(lines[0].find(broken[0].filename().string()), std::string::npos) << "the line names it";
        EXPECT_EQ(ReadFile(broken[0]), text) << "kept as it was";

        Mgr().SaveGame();
        EXPECT_TRUE(PlayerProfile::Read(ReadFile(ProfileFile())).has_value())
            << "the next save writes a new file";
        EXPECT_EQ(ReadFile(broken[0]), text) << "and leaves the broken one alone";
        // The next pass expects exactly one file that was set aside, so this one has to go.
        fs::remove(broken[0]);
    }
}

TEST_F(SaveGameTest, AProfileThatIsADirectoryIsMovedAsideWithWhatItHolds) {
    BootGame();
    Procedure().ChangeState(GameProcedure::GameState::GameMain);
    // The leaving save has put a regular file here, and a directory cannot be created under a name
    // that is in use.
    fs::remove(ProfileFile());
    fs::create_directory(ProfileFile());
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // the game looks at the folder.
    std::ofstream(ProfileFile() / "inside.txt") << "keep me";
    testsupport::LogCapture log;
    WaitForMainGame();
    EXPECT_EQ(LinesWith(log, "存档").size(), 1u);
    ExpectNewGame();
    const auto broken = BrokenFiles();
    ASSERT_EQ(broken.size(), 1u);
    // The inner file shows that the directory was renamed as a whole and not emptied or replaced.
    EXPECT_EQ(ReadFile(broken[0] / "inside.txt"), "keep me");
}

TEST_F(SaveGameTest, TwoBrokenProfilesGetTwoNames) {
    BootGame();
    // The two restarts can fall within the same second, and then both files would want the same
    // name.
    RestartWithProfile("first");
    RestartWithProfile("second");
    const auto broken = BrokenFiles();
    ASSERT_EQ(broken.size(), 2u);
    std::vector<std::string> contents = {ReadFile(broken[0]), ReadFile(broken[1])};
    // Sorted because the order of the names need not tell which file was set aside first.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"first", "second"}));
    const std::string a = broken[0].filename().string(), b = broken[1].filename().string();
    // The letters only provide the length: the cut keeps the prefix and the time stamp and drops a
    // counter if there is one.
    const std::string stampA = a.substr(0, std::string("profile.txt.broken-YYYYmmdd-HHMMSS").size());
    // When the second differs between the two files no counter is needed, so the check applies
    // just when both share a stamp. In that case the name without a counter sorts first and b is
    // the one ending in -2.
    if (b.rfind(stampA, 0) == 0) {
        EXPECT_EQ(b, stampA + "-2") << "the same second: a counter";
    }
}

// Every way a save can fail keeps the previous file whole and logs one line naming the file
// and the reason; neither the log nor SaveGame's result claims a save that did not happen.
TEST_F(SaveGameTest, AFailedSaveKeepsThePreviousFileAndSaysWhy) {
    using Step = engine::Files::WriteStep;
    // The step of writing `name` fails with `code`, as the system call would (a full disk cannot
    // be made without root, and root writes into read-only folders).
    const auto failWrite = [](std::string name, Step step, int code) {
        return [=](const fs::path&) {
            engine::Files::SetWriteHook([=](const engine::Files::WriteEvent& event) {
                return event.step == step && event.target.filename() == name ? code : 0;
            });
        };
    };
    struct Case {
        const char* what;
        std::function<void(const fs::path& folder)> breakIt;
        const char* file;    // the file whose save fails
        std::string reason;  // in its line
        bool saved;          // the profile itself was saved
        int errors;          // error lines in all
    };
    const Case cases[] = {
        {"disk full while writing the profile", failWrite("profile.txt", Step::Write, ENOSPC), "profile.txt",
         std::strerror(ENOSPC), false, 1},
        {"disk full when flushing the profile", failWrite("profile.txt", Step::Flush, ENOSPC), "profile.txt",
         std::strerror(ENOSPC), false, 1},
        {"the folder refuses a new file", failWrite("profile.txt", Step::Create, EACCES), "profile.txt",
         std::strerror(EACCES), false, 1},
        {"the rename is refused", failWrite("profile.txt", Step::Rename, EROFS), "profile.txt",
         std::strerror(EROFS), false, 1},
        {"the temporary name is taken by a folder",
         [](const fs::path& folder) {
             fs::create_directory(testsupport::TemporaryOf(folder / "profile.txt"));
         },
         "profile.txt", "temporary file", false, 1},
        {"the profile is replaced by a folder",
         [](const fs::path& folder) {
             fs::remove(folder / "profile.txt");
             fs::create_directory(folder / "profile.txt");
             std::ofstream(folder / "profile.txt" / "inside.txt") << "keep me";
         },
         "profile.txt", std::strerror(EISDIR), false, 1},
        {"the data folder is replaced by a file",
         [](const fs::path& folder) {
             fs::remove_all(folder);
             std::ofstream(folder) << "a file";
         },
         "profile.txt", "is not a folder", false, 2},
        {"disk full while writing the settings", failWrite("settings.json", Step::Write, ENOSPC),
         "settings.json", std::strerror(ENOSPC), true, 1},
        {"the settings are replaced by a folder",
         [](const fs::path& folder) {
             fs::remove(folder / "settings.json");
             fs::create_directory(folder / "settings.json");
         },
         "settings.json", std::strerror(EISDIR), true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BootGame();
        const fs::path folder = dataDir->Path();
        Mgr().Money(100);
        engine::Settings::SetFloat("soundVolume", 0.5f);
        ASSERT_TRUE(Mgr().SaveGame());
        const std::string profileBefore = ReadFile(folder / "profile.txt");
        const std::string settingsBefore = ReadFile(folder / "settings.json");
        c.breakIt(folder);

        Mgr().Money(200);
        engine::Settings::SetFloat("soundVolume", 0.75f);
        testsupport::LogCapture log;
        EXPECT_EQ(Mgr().SaveGame(), c.saved);
        engine::Files::SetWriteHook(nullptr);
        EXPECT_EQ(log.Count(SuccessLine()), c.saved ? 1 : 0) << "the success line only for a real save";
        EXPECT_EQ(log.Count(engine::LogLevel::Error), c.errors);
        const std::string path = (folder / c.file).string();
        const auto lines = LinesWith(log, path);
        ASSERT_EQ(lines.size(), 1u) << "one line naming " << path;
        EXPECT_NE(lines[0].find(c.reason), std::string::npos) << lines[0];

        if (fs::is_directory(folder)) {
            if (fs::is_directory(folder / "profile.txt")) {
                EXPECT_EQ(ReadFile(folder / "profile.txt" / "inside.txt"), "keep me");
            } else if (!c.saved) {
                EXPECT_EQ(ReadFile(folder / "profile.txt"), profileBefore) << "the previous profile, whole";
            }
            if (c.saved) {
                EXPECT_EQ(MoneyIn(folder / "profile.txt"), 200);
            }
            if (std::string(c.file) == "settings.json" && fs::is_regular_file(folder / "settings.json")) {
                EXPECT_EQ(ReadFile(folder / "settings.json"), settingsBefore)
                    << "the previous settings, whole";
            }
            const bool tempInTheWay = c.what == std::string("the temporary name is taken by a folder");
            for (const char* name : {"profile.txt", "settings.json"}) {
                if (!tempInTheWay) {
                    EXPECT_FALSE(fs::exists(testsupport::TemporaryOf(folder / name)))
                        << name << " left behind";
                }
            }
        } else {
            EXPECT_EQ(ReadFile(folder), "a file") << "what was in the folder's place is left alone";
            fs::remove(folder);
        }
        TearDown();
        SetUp();
    }
}

// Progress since the last save is what a crash costs: a save every minute of play time, and
// one whenever the player switches away from the window.
TEST_F(SaveGameTest, AMinuteOfPlayTimeSaves) {
    BootGame();
    testsupport::LogCapture log;
    // The test counts 60 frames as a second: 59 * 60 = 3540 frames stay below the minute, and the
    // 61 that follow bring the total to 3601, just past it.
    Frames(59 * 60);
    EXPECT_EQ(log.Count(SuccessLine()), 0) << "not before a minute";
    Frames(61);
    EXPECT_EQ(log.Count(SuccessLine()), 1);
    EXPECT_GE(PlayerProfile::Read(ReadFile(ProfileFile()))->seconds, 59) << "the state of that moment";
    // Time that stands still (a dialog is open) is not play time.
    GameUtils::PauseGameTime(this);
    // Two minutes of frames with the time paused must add nothing, so the count stays at 1. Pause
    // and resume are given the same pointer.
    Frames(120 * 60);
    GameUtils::ResumeGameTime(this);
    EXPECT_EQ(log.Count(SuccessLine()), 1);
    // A further 3601 frames after the resume are enough for the second automatic save.
    Frames(60 * 60 + 1);
    EXPECT_EQ(log.Count(SuccessLine()), 2);
    // Any save starts the minute again.
    Frames(30 * 60);
    // The third success line comes from this call. Without a restart of the minute, 30 s + 45 s =
    // 75 s would have caused a fourth.
    Mgr().SaveGame();
    Frames(45 * 60);
    EXPECT_EQ(log.Count(SuccessLine()), 3) << "30 s + 45 s, but only 45 s since the last save";
}

TEST_F(SaveGameTest, LosingTheFocusSavesWhileTheGameRuns) {
    BootGame();
    Mgr().Money(4321);
    testsupport::LogCapture log;
    // Calls the application's handler directly with false for a lost focus, so no window is
    // needed.
    engine::Application::FocusChanged(false);
    EXPECT_EQ(log.Count(SuccessLine()), 1);
    EXPECT_EQ(MoneyIn(ProfileFile()), 4321);
    // 50 s alone is less than a minute, so no second save is due yet.
    Frames(50 * 60);
    EXPECT_EQ(log.Count(SuccessLine()), 1) << "the minute counts from the focus save";
    // Leaving the main game saves once; in the loading state that follows nothing is saved.
    Procedure().ChangeState(GameProcedure::GameState::GameMain);
    ASSERT_FALSE(InMainGame());
    EXPECT_EQ(log.Count(SuccessLine()), 2);
    engine::Application::FocusChanged(false);
    EXPECT_EQ(log.Count(SuccessLine()), 2) << "no game, no save";
    // Once the main game is back, losing the focus has to save again, which shows that the earlier
    // silence came from the loading state.
    WaitForMainGame();
    engine::Application::FocusChanged(false);
    EXPECT_EQ(log.Count(SuccessLine()), 3);
}

TEST_F(SaveGameTest, EachSaveKeepsTheThreeProfilesBeforeIt) {
    BootGame();
    for (int money = 1; money <= 5; ++money) {
        Mgr().Money(money);
        ASSERT_TRUE(Mgr().SaveGame());
    }
    EXPECT_EQ(MoneyIn(ProfileFile()), 5);
    EXPECT_EQ(MoneyIn(Backup(1)), 4) << "the newest backup";
    EXPECT_EQ(MoneyIn(Backup(2)), 3);
    EXPECT_EQ(MoneyIn(Backup(3)), 2);
    EXPECT_FALSE(fs::exists(Backup(4))) << "three, no more";

    // A save without progress makes the profile itself the newest backup, once: a copy of the
    // current state is the best thing to fall back on, and more copies would push older ones out.
    for (int again = 0; again < 2; ++again) {
        ASSERT_TRUE(Mgr().SaveGame());
        EXPECT_EQ(MoneyIn(Backup(1)), 5);
        EXPECT_EQ(MoneyIn(Backup(2)), 4);
        EXPECT_EQ(MoneyIn(Backup(3)), 3);
    }

    // A failed save neither: the profile it could not replace is the newest backup once.
    fs::create_directory(testsupport::TemporaryOf(ProfileFile()));
    Mgr().Money(6);
    EXPECT_FALSE(Mgr().SaveGame());
    fs::remove(testsupport::TemporaryOf(ProfileFile()));
    EXPECT_TRUE(Mgr().SaveGame());
    EXPECT_EQ(MoneyIn(ProfileFile()), 6);
    EXPECT_EQ(MoneyIn(Backup(1)), 5);
    EXPECT_EQ(MoneyIn(Backup(2)), 4);
    EXPECT_EQ(MoneyIn(Backup(3)), 3);

    // A profile spoilt from outside is not kept: the backups stay good ones.
    WriteProfile("{\"money\": 7, \"stone\"");
    Mgr().Money(8);
    EXPECT_TRUE(Mgr().SaveGame());
    EXPECT_EQ(MoneyIn(ProfileFile()), 8);
    EXPECT_EQ(MoneyIn(Backup(1)), 5);
}

// A player who keeps the profile elsewhere (a synced folder) links it into the data folder.
TEST_F(SaveGameTest, ALinkedProfileIsSavedIntoTheFileItPointsTo) {
    BootGame();
    Procedure().ChangeState(GameProcedure::GameState::GameMain);  // leaving the game saves
    // Removes what earlier saves left behind, so the first backup found at the end must come from
    // the save made through the link.
    RemoveBackups();
    testsupport::TempDir elsewhere;
    const fs::path real = elsewhere.Path() / "my-cave.txt";
    std::ofstream(real, std::ios::binary) << ProfileWithMoney(5);
    // A link cannot be created under a name that exists, and the leaving save has just written a
    // file there.
    fs::remove(ProfileFile());
    fs::create_symlink(real, ProfileFile());
    WaitForMainGame();
    EXPECT_EQ(Mgr().Money(), 5) << "loaded through the link";
    Mgr().Money(9);
    ASSERT_TRUE(Mgr().SaveGame());
    // Renaming a temporary file over the profile's own name would replace the link with a regular
    // file; the save has to write to the link's target instead.
    EXPECT_TRUE(fs::is_symlink(ProfileFile())) << "still a link";
    EXPECT_EQ(fs::read_symlink(ProfileFile()), real);
    EXPECT_EQ(MoneyIn(real), 9);
    EXPECT_FALSE(fs::is_symlink(Backup(1))) << "the backup is a copy in the data folder";
    // The backup holds the amount from before the save, copied out of the linked file, while the
    // target already has 9.
    EXPECT_EQ(MoneyIn(Backup(1)), 5);
}

TEST_F(SaveGameTest, ABrokenProfileLoadsTheNewestGoodBackup) {
    struct Case {
        const char* what;
        std::vector<std::string> backups;  // .1, .2, .3 ("" for none)
        int loaded;                        // the backup loaded, 0 for a new game
        int money;
    };
    // Cut off after a comma, so it is no complete document even though it contains an amount.
    const std::string broken = "{\"money\": 1, ";
    const Case cases[] = {
        {"the newest is good", {ProfileWithMoney(11), ProfileWithMoney(22), ProfileWithMoney(33)}, 1, 11},
        {"a broken backup is skipped", {broken, ProfileWithMoney(22), ProfileWithMoney(33)}, 2, 22},
        {"a missing and a broken one are skipped", {"", "[]", ProfileWithMoney(33)}, 3, 33},
        {"every backup broken: a new game", {broken, "", "not json"}, 0, 0},
        // Valid JSON, but larger than any profile the game writes: not read at all.
        {"a backup too large to be a profile is skipped",
         {ProfileWithMoney(11) + std::string(PlayerProfile::MaxFileBytes, ' '), ProfileWithMoney(22), ""},
         2,
         22},
    };
    BootGame();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Leaving saves and may create backups of its own, so the folder is prepared for the row
        // after it.
        Procedure().ChangeState(GameProcedure::GameState::GameMain);
        RemoveBackups();
        for (int n = 1; n <= 3; ++n) {
            if (!c.backups[n - 1].empty()) std::ofstream(Backup(n), std::ios::binary) << c.backups[n - 1];
        }
        WriteProfile("spoilt");
        testsupport::LogCapture log;
        WaitForMainGame();
        EXPECT_EQ(Mgr().Money(), c.money);
        // The normal success line is for the profile itself; loading from a backup is reported by
        // a message of its own.
        EXPECT_EQ(log.Count("存档加载成功"), 0);
        const auto asideLines = LinesWith(log, "已改名保留为");
        ASSERT_EQ(asideLines.size(), 1u) << "the broken profile is kept aside as before";
        // The line about the renamed profile announces a new game exactly when no backup could be
        // used.
        EXPECT_EQ(asideLines[0].find("开始新游戏") != std::string::npos, c.loaded == 0) << asideLines[0];
        const auto aside = BrokenFiles();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(ReadFile(aside[0]), "spoilt");
        const auto loadedLines = LinesWith(log, "改为载入最新的完好存档");
        if (c.loaded) {
            EXPECT_EQ(loadedLines,
                      std::vector<std::string>{"改为载入最新的完好存档 " + Backup(c.loaded).string()});
        } else {
            EXPECT_TRUE(loadedLines.empty());
        }
        int skipped = 0;
        // Backups are tried from the newest on, so those before the loaded one were tried and
        // rejected, or all three when none was loaded. In the third row, backup 3 is loaded and of
        // the first two just the existing one counts, so skipped is 1.
        for (int n = 1; n <= (c.loaded ? c.loaded - 1 : 3); ++n)
            skipped += c.backups[n - 1].empty() ? 0 : 1;
        EXPECT_EQ(static_cast<int>(LinesWith(log, "也无法使用").size()), skipped)
            << "one line per broken backup";
        // One error for the profile itself plus one for each rejected backup: with two broken
        // backups and no good one, that makes 3.
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 1 + skipped);
        for (int n = 1; n <= 3; ++n) {
            if (!c.backups[n - 1].empty()) {
                EXPECT_EQ(ReadFile(Backup(n)), c.backups[n - 1]) << "backups are only read";
            }
        }
        // Leaves no renamed profile for the next row, which expects to find exactly one.
        fs::remove(aside[0]);
    }
}

TEST_F(SaveGameTest, SavingCreatesAMissingFolderAndFlushesTheSettings) {
    BootGame();
    engine::Settings::SetFloat("soundVolume", 0.25f);
    // Removes the folder while the game is running, so the save has to create it again before it
    // can write either file.
    fs::remove_all(dataDir->Path());
    testsupport::LogCapture log;
    Mgr().SaveGame();
    EXPECT_EQ(log.Count(SuccessLine()), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    EXPECT_TRUE(PlayerProfile::Read(ReadFile(ProfileFile())).has_value());
    const auto settings = nlohmann::json::parse(ReadFile(dataDir->Path() / "settings.json"));
    // The fallback of 0 differs from the stored 0.25, so a missing entry fails as well.
    EXPECT_FLOAT_EQ(settings.value("soundVolume", 0.0f), 0.25f) << "a save persists the volumes too";
}

TEST_F(SaveGameTest, QuittingFromTheMainGameSaves) {
    BootGame();
    PlaceTool(7, 3);
    testsupport::LogCapture log;
    // Sends the quit notice within the test process, so the object graph is still there and the
    // result can be read from the file.
    engine::Engine::Instance().DispatchApplicationQuit();
    EXPECT_EQ(log.Count(SuccessLine()), 1);
    const auto saved = PlayerProfile::Read(ReadFile(ProfileFile()));
    ASSERT_TRUE(saved.has_value());
    // Checks the length before cell 7 is read.
    ASSERT_EQ(saved->tools.size(), 18u);
    EXPECT_EQ(saved->tools[7], 3);
}

// The real program: a run that ends after its frames quits as the application would, and
// saves; the next run loads what it saved. Both write the achievement checks to game.log.
TEST(SaveGameProcessTest, ARunSavesOnQuitAndTheNextRunLoadsIt) {
    testsupport::TempDir dir;
    // The folder is in quotes so that a path with spaces stays one argument. Both runs use the
    // same text and so the same folder, which is how the second one finds the profile.
    const std::string args = "--headless --frames 30 --data-dir '" + dir.Path().string() + "'";
    const auto first = testsupport::RunGameProcess(args);
    ASSERT_EQ(first.exitCode, 0) << first.output;
    const fs::path profile = dir.Path() / "profile.txt";
    ASSERT_TRUE(fs::exists(profile));
    std::string log = testsupport::ReadTextFile(dir.Path() / "game.log");
    EXPECT_NE(log.find("没有存档"), std::string::npos);
    EXPECT_NE(log.find("检查关卡"), std::string::npos) << log;
    EXPECT_NE(log.find("保存存档 " + profile.string()), std::string::npos) << log;
    const auto document = nlohmann::json::parse(testsupport::ReadTextFile(profile));
    EXPECT_EQ(document["weapons"].size(), 18u);

    const auto second = testsupport::RunGameProcess(args);
    ASSERT_EQ(second.exitCode, 0) << second.output;
    // The first run logged that there was no profile, and that text must now be absent, so
    // game.log may hold the second run's lines but not the first's.
    log = testsupport::ReadTextFile(dir.Path() / "game.log");
    EXPECT_NE(log.find("存档加载成功"), std::string::npos) << log;
    EXPECT_EQ(log.find("没有存档"), std::string::npos);
    EXPECT_NE(log.find("检查关卡"), std::string::npos) << "at every start";
    EXPECT_NE(log.find("保存存档 " + profile.string()), std::string::npos);
}

// The real program, headless: a minute of play saves by itself, before the save of the quit.
TEST(SaveGameProcessTest, AMinuteOfHeadlessPlaySavesBeforeTheQuit) {
    testsupport::TempDir dir;
    const auto run =
        testsupport::RunGameProcess("--headless --frames 3650 --data-dir '" + dir.Path().string() + "'");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::string log = testsupport::ReadTextFile(dir.Path() / "game.log");
    const std::string saved = "保存存档 " + (dir.Path() / "profile.txt").string();
    int saves = 0;
    // Starts each search one position after the last match, so every occurrence is counted once.
    for (auto at = log.find(saved); at != std::string::npos; at = log.find(saved, at + 1))
        ++saves;
    // One save comes from the minute and one from the quit.
    EXPECT_EQ(saves, 2) << log;
    EXPECT_TRUE(fs::exists(dir.Path() / "profile.txt.1")) << "the quit's save kept the minute's profile";
}

}  // namespace
