/*
 * Plays the enhancement shop and the target chain of the whole game through its click script and
 * judges the outcome by the save file. A test edits a fresh profile, seeds it into a temporary
 * data folder, runs the game as a process and parses the profile again after the exit. Prices,
 * costs and the level limit are read from the asset files, so a changed number moves the seeded
 * funds and the expectation together. The order matters, because seed and result share one
 * profile.txt.
 */
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "gameplay/PlayerProfile.h"
#include "support/GameProcess.h"
#include "support/TestSupport.h"

namespace {

using nlohmann::json;

// The shipped data, read as the game reads it, so that the cases follow the authored numbers.
json Asset(const std::string& relative) {
    // A file that cannot be opened gives the parser no input, and json::parse then throws, so the
    // test fails instead of going on with empty data.
    std::ifstream in(std::filesystem::path(CAVE_ASSETS_DIR) / relative);
    return json::parse(in);
}
// The level is the one being left: entry 0 holds the price of the step from level 0 to 1, and the
// last step costs entry maxLevel - 1.
int EnhancePrice(const std::string& file, int level) {
    return Asset("data/enhance/" + file + ".json")["levelInfo"][static_cast<std::size_t>(level)]["price"];
}
json Targets() {
    return Asset("data/game/TargetData.json")["items"];
}

// The whole game, headless, starting from a save file of the test's own and driven by a
// script; what it saved on quitting is read back. A new game has empty grids, so nothing
// earns money or stone while the scripts run.
class ShopScriptTest : public ::testing::Test {
protected:
    // The folder has to exist before Seed is called, since an ofstream creates a file but not its
    // parent folder.
    ShopScriptTest() { std::filesystem::create_directories(DataDir()); }

    std::filesystem::path DataDir() const { return dir.Path() / "data"; }
    std::string Shot(const char* name) const { return (dir.Path() / name).string(); }

    // Takes a default profile through the game's own writer, so a seed has the fields the game
    // writes and a test overrides just those it is about.
    static json NewProfile() { return json::parse(PlayerProfile{}.Write()); }
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before the game is started on it.
    void Seed(const json& profile) const { std::ofstream(DataDir() / "profile.txt") << profile.dump(); }
    // With exceptions turned off, malformed text gives a discarded value instead of a parse error
    // here; looking up a key in that const value then throws in the test.
    json Saved() const {
        return json::parse(testsupport::ReadFile(DataDir() / "profile.txt"), nullptr, false);
    }
    // Searches the saved pairs in order and takes the first with this key. A key that is absent
    // gives -1, which keeps it apart from an enhancement saved at level 0.
    static int EnhanceLevel(const json& profile, const std::string& key) {
        for (const json& pair : profile["enhanceSavePairs"]) {
            if (pair["saveKey"] == key) return pair["level"];
        }
        return -1;
    }

    // A further call in the same test replaces the script but keeps the data folder, which is how
    // progress passes from one run to the next.
    testsupport::GameProcess Run(const std::string& script) {
        const auto file = dir.Path() / "input.script";
        std::ofstream(file) << script;
        return testsupport::RunGameProcess("--headless --data-dir '" + DataDir().string() + "' --script '" +
                                           file.string() + "'");
    }

    testsupport::TempDir dir;
};

// ---------------------------------------------------------------- enhancement shop

TEST_F(ShopScriptTest, StoneOfExactlyThePriceBuysTheFirstEnhancementAndLeavesNone) {
    json profile = NewProfile();
    // Exactly the price is the boundary case: the purchase has to succeed when nothing would be
    // left over.
    profile["stone"] = EnhancePrice("enhance_cash", 0);
    Seed(profile);
    // No item is chosen before the submit, so the purchase goes to the one selected on opening.
    // The frames after a click let the game act on it before the next command.
    const auto run =
        Run("wait 0.5\nclick GameMainPanel/btnBuff\nframes 2\nclick EnhancePanel/btnSubmit\nframes 2\n"
            "screenshot " +
            Shot("bought.png") + "\nclick EnhancePanel/btnCancel\nframes 2\nquit\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(std::filesystem::exists(Shot("bought.png")));
    const json saved = Saved();
    EXPECT_EQ(saved["stone"], 0);
    EXPECT_EQ(EnhanceLevel(saved, "enhance_cash"), 1);
    // The enhancement that was not bought must still be saved, at level 0; a missing pair would
    // give -1 and fail.
    EXPECT_EQ(EnhanceLevel(saved, "enhance_stone"), 0);
}

TEST_F(ShopScriptTest, TheLastLevelHidesThePriceAndTheButtonBuysNoMore) {
    const int maxLevel = Asset("data/enhance/enhance_weapon.json")["maxLevel"];
    json profile = NewProfile();
    // One step below the maximum, with 5 stone more than the last step costs. A remainder of
    // exactly 5 shows that the second submit took nothing.
    profile["stone"] = EnhancePrice("enhance_weapon", maxLevel - 1) + 5;
    // The outer braces list the array's elements. The inner ones become a single object, because
    // each of its members is a pair that begins with a string.
    profile["enhanceSavePairs"] = json::array({{{"saveKey", "enhance_weapon"}, {"level", maxLevel - 1}}});
    Seed(profile);
    // The third item is the weapon enhancement. After the purchase the button stays on screen,
    // disabled, and a tap on it does nothing; the price box is gone, so naming it ends the run.
    const auto run = Run(
        "wait 0.5\nclick GameMainPanel/btnBuff\nframes 2\nclick EnhancePanel/lstItems/2\nframes 2\n"
        "click EnhancePanel/btnSubmit\nframes 2\nscreenshot " +
        Shot("max.png") + "\nclick EnhancePanel/btnSubmit\nframes 2\nclick EnhancePanel/comPrice\nquit\n");
    // Code 2 comes from the closing click on the hidden price box, so the script's quit is not
    // reached; the purchase must be in the save all the same.
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_NE(run.output.find("'click EnhancePanel/comPrice': names a widget that is not shown"),
              std::string::npos)
        << run.output;
    const json saved = Saved();
    EXPECT_EQ(EnhanceLevel(saved, "enhance_weapon"), maxLevel);
    EXPECT_EQ(saved["stone"], 5) << "one purchase only";
}

TEST_F(ShopScriptTest, TheShopReopensOnTheFirstEnhancementAfterBuyingTheThird) {
    json profile = NewProfile();
    // Pays for one first step of each enhancement. Both levels at 1 and nothing left show that the
    // second purchase did not go to the third item again.
    profile["stone"] = EnhancePrice("enhance_weapon", 0) + EnhancePrice("enhance_cash", 0);
    Seed(profile);
    // The second opening's purchase, without choosing, goes to the first enhancement.
    const auto run =
        Run("wait 0.5\nclick GameMainPanel/btnBuff\nframes 2\nclick EnhancePanel/lstItems/2\nframes 2\n"
            "click EnhancePanel/btnSubmit\nframes 2\nclick EnhancePanel/btnCancel\nframes 2\n"
            "click GameMainPanel/btnBuff\nframes 2\nclick EnhancePanel/btnSubmit\nframes 2\nquit\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const json saved = Saved();
    EXPECT_EQ(EnhanceLevel(saved, "enhance_weapon"), 1);
    EXPECT_EQ(EnhanceLevel(saved, "enhance_cash"), 1);
    EXPECT_EQ(saved["stone"], 0);
}

// ---------------------------------------------------------------- target chain

TEST_F(ShopScriptTest, ThreePaymentsOfAThirdAcrossSavesCompleteTheTargetAndTheNextOpensNext) {
    const json targets = Targets();
    const int cost = targets[0]["cost"];
    // The thirds must add up to the cost: with a cost of 100, three parts of 33 would pay 99 and
    // leave the target open.
    ASSERT_EQ(cost % 3, 0);
    json profile = NewProfile();
    profile["money"] = cost / 3;
    Seed(profile);
    const std::string pay =
        "wait 0.5\nclick GameMainPanel/btnTarget\nframes 2\nclick GameTargetPanel/btnSubmit\n"
        "frames 2\n";
    // Two payments in two runs: each part is saved and loaded again with the next run.
    for (int part = 1; part <= 2; ++part) {
        SCOPED_TRACE(part);
        const auto run =
            Run(pay + "screenshot " + Shot("part.png") + "\nclick GameTargetPanel/btnCancel\nquit\n");
        ASSERT_EQ(run.exitCode, 0) << run.output;
        json saved = Saved();
        EXPECT_EQ(saved["money"], 0);
        EXPECT_EQ(saved["targetIndex"], 0);
        // The paid part accumulates over the runs: with a cost of 300 it is 100 after the first
        // and 200 after the second.
        EXPECT_EQ(saved["targetPay"], cost / 3 * part);
        // Only the money is refilled. The rest of the profile goes back as the game saved it, so
        // the next run continues from its targetPay.
        saved["money"] = cost / 3;
        Seed(saved);
    }
    // The third completes it: the completion dialog, then the next target on the next opening.
    const auto run = Run(pay + "screenshot " + Shot("completed.png") +
                         "\nclick DialogPanel/btnSubmit\nframes 2\nclick GameMainPanel/btnTarget\nframes 2\n"
                         "screenshot " +
                         Shot("next.png") + "\nclick GameTargetPanel/btnCancel\nquit\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const json saved = Saved();
    EXPECT_EQ(saved["money"], 0);
    EXPECT_EQ(saved["targetIndex"], 1);
    // Completing a target advances the index and also clears the paid part, so the next target
    // starts from nothing.
    EXPECT_EQ(saved["targetPay"], 0);
    EXPECT_TRUE(std::filesystem::exists(Shot("completed.png")));
    EXPECT_TRUE(std::filesystem::exists(Shot("next.png")));
}

TEST_F(ShopScriptTest, AfterTheLastTargetTheClosingPageOffersNoPayButton) {
    const json targets = Targets();
    const int last = static_cast<int>(targets.size()) - 1;
    json profile = NewProfile();
    profile["targetIndex"] = last;
    // The 7 on top of the cost must survive, which shows that a payment takes no more than the
    // target still needs.
    profile["money"] = static_cast<int>(targets[static_cast<std::size_t>(last)]["cost"]) + 7;
    Seed(profile);
    const auto run =
        Run("wait 0.5\nclick GameMainPanel/btnTarget\nframes 2\nclick GameTargetPanel/btnSubmit\n"
            "frames 2\nclick DialogPanel/btnSubmit\nframes 2\nclick GameMainPanel/btnTarget\nframes 2\n"
            "screenshot " +
            Shot("closing.png") + "\nclick GameTargetPanel/btnSubmit\nquit\n");
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_NE(run.output.find("'click GameTargetPanel/btnSubmit': names a widget that is not shown"),
              std::string::npos)
        << run.output;
    EXPECT_TRUE(std::filesystem::exists(Shot("closing.png")));
    const json saved = Saved();
    // An index equal to the number of targets stands for the finished chain; with 10 targets the
    // last is 9 and the saved value 10.
    EXPECT_EQ(saved["targetIndex"], last + 1);
    EXPECT_EQ(saved["targetPay"], 0);
    EXPECT_EQ(saved["money"], 7) << "exactly the last target's cost was taken";
}

TEST_F(ShopScriptTest, CancelAndQuitCloseTheTargetPanelWithoutPaying) {
    struct Case {
        int targetIndex;
        const char* button;
    };
    // Index 0 opens an ordinary target page, which is left by btnCancel; the index past the end
    // opens the closing page, which is left by btnQuit.
    const int past = static_cast<int>(Targets().size());
    for (const Case& c : {Case{0, "btnCancel"}, Case{past, "btnQuit"}}) {
        SCOPED_TRACE(c.button);
        json profile = NewProfile();
        profile["targetIndex"] = c.targetIndex;
        // A part already paid and money in hand are both seeded, so a payment made on closing
        // would change at least one of them.
        profile["targetPay"] = 40;
        profile["money"] = 1000;
        Seed(profile);
        // With the target panel gone, the help button beneath it can be reached again.
        const auto run =
            Run(std::string("wait 0.5\nclick GameMainPanel/btnTarget\nframes 2\nclick GameTargetPanel/") +
                c.button +
                "\nframes 2\nclick GameMainPanel/btnHelp\nframes 2\nclick HowToPlayPanel/mask\n"
                "frames 2\nquit\n");
        // A click on a covered widget ends a run with code 2, so code 0 is itself the proof that
        // the panel has closed.
        ASSERT_EQ(run.exitCode, 0) << run.output;
        const json saved = Saved();
        EXPECT_EQ(saved["money"], 1000);
        EXPECT_EQ(saved["targetPay"], 40);
        EXPECT_EQ(saved["targetIndex"], c.targetIndex);
    }
}

}  // namespace
