/*
 * Runs the built game headless for five frames on a scratch data folder and checks the
 * settings.json it leaves there. Each test prepares the folder, starts the game through RunGame
 * and then reads the file back, so the checks see what was written to disk and not a value in
 * memory. Absent, valid, unparsable and oddly valued volumes are covered, together with what the
 * game prints about the faulty ones. The exit code is asserted before the file is read, because
 * the later checks rest on files that a successful start leaves behind.
 */
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/GameProcess.h"

namespace {

// The built game, started headless on a data folder for a few frames.
int RunGame(const std::filesystem::path& dataDir, std::string& output) {
    const auto run =
        testsupport::RunGameProcess("--headless --frames 5 --data-dir '" + dataDir.string() + "'");
    output = run.output;
    return run.exitCode;
}

nlohmann::json ReadJson(const std::filesystem::path& file) {
    // A file that cannot be opened reads as empty text, and parse throws on empty or invalid text,
    // so a missing settings file ends the calling test with an exception.
    std::ifstream in(file);
    return nlohmann::json::parse(in);
}

void ExpectDefaultVolumes(const nlohmann::json& settings) {
    // The fallback -1.0 is no valid volume, so an absent key fails the comparison instead of
    // passing as the default.
    EXPECT_EQ(settings.value("globalVolume", -1.0), 0.5) << settings.dump();
    EXPECT_EQ(settings.value("soundVolume", -1.0), 1.0) << settings.dump();
    EXPECT_EQ(settings.value("bgmVolume", -1.0), 1.0) << settings.dump();
}

TEST(SoundSettings, AFreshDataFolderGetsTheThreeDefaultVolumesOnTheFirstStart) {
    testsupport::TempDir data;
    std::string output;
    ASSERT_EQ(RunGame(data.Path(), output), 0) << output;
    ExpectDefaultVolumes(ReadJson(data.Path() / "settings.json"));
}

TEST(SoundSettings, StoredVolumesSurviveARestart) {
    testsupport::TempDir data;
    // The stream is a temporary, closed at the end of the statement, so the text is on disk before
    // the game starts. soundVolume is left out on purpose: the run must add it and keep the other
    // three keys.
    std::ofstream(data.Path() / "settings.json")
        << R"({"globalVolume": 0.2, "bgmVolume": 0, "privacy_cooldown": "7"})";
    std::string output;
    ASSERT_EQ(RunGame(data.Path(), output), 0) << output;
    const auto settings = ReadJson(data.Path() / "settings.json");
    EXPECT_FLOAT_EQ(settings.value("globalVolume", -1.0f), 0.2f);
    // A stored 0 must come back as 0; treating it like an absent key would give 1.
    EXPECT_EQ(settings.value("bgmVolume", -1.0), 0.0);
    EXPECT_EQ(settings.value("soundVolume", -1.0), 1.0);
    EXPECT_EQ(settings.value("privacy_cooldown", ""), "7");
}

TEST(SoundSettings, ASettingsFileThatIsNotJsonIsSetAsideAndTheDefaultsAreUsed) {
    testsupport::TempDir data;
    // The object is cut off after its first member, so 0.9 must not be picked out of it: the
    // defaults are expected.
    const std::string broken = "{\"globalVolume\": 0.9,";
    std::ofstream(data.Path() / "settings.json") << broken;
    std::string output;
    ASSERT_EQ(RunGame(data.Path(), output), 0) << output;

    int setAside = 0;
    for (const auto& entry : std::filesystem::directory_iterator(data.Path())) {
        const std::string name = entry.path().filename().string();
        // rfind with start position 0 can match only at the beginning, which makes this a prefix
        // test; the rest of the name is left open.
        if (name.rfind("settings.json.broken-", 0) != 0) continue;
        ++setAside;
        std::ifstream in(entry.path());
        std::stringstream kept;
        kept << in.rdbuf();
        EXPECT_EQ(kept.str(), broken);  // nothing of the player's file is lost
    }
    EXPECT_EQ(setAside, 1);
    EXPECT_NE(output.find("settings.json"), std::string::npos) << output;
    EXPECT_NE(output.find("set aside"), std::string::npos) << output;
    ExpectDefaultVolumes(ReadJson(data.Path() / "settings.json"));
}

// What the game makes of a settings.json edited by hand: the volumes it plays at (written back
// at the start), one line for each fault, and every other key of the file kept as it was.
TEST(SoundSettings, AHandEditedFileIsReadSafelyAndLosesNothing) {
    struct Case {
        const char* what;
        const char* text;
        double global, sound, bgm;  // in the file after the run
        const char* line;           // in the output; null: none
    };
    // Out-of-range volumes move to the nearer end, so -1 becomes 0 and 2 becomes 1. The 1e999 in
    // the first row spoils the whole file, so all three defaults 0.5, 1 and 1 are expected there.
    const Case cases[] = {
        {"number beyond a double", R"({"globalVolume": 1e999, "windowX": 3})", 0.5, 1, 1,
         "number overflow parsing '1e999'"},
        {"volumes outside 0 to 1", R"({"globalVolume": -1, "soundVolume": -1, "bgmVolume": 2, "windowX": 3})",
         0, 0, 1, "\"soundVolume\" -1 lies outside 0 to 1; using 0"},
        {"values of the wrong kind",
         R"({"globalVolume": "loud", "soundVolume": true, "bgmVolume": {"v": 1}, "windowX": 3})", 0.5, 1, 1,
         "\"globalVolume\" holds a text, not a number; using 0.5"},
        {"fractions", R"({"globalVolume": 0.3, "soundVolume": 0.7, "bgmVolume": 0.1, "windowX": 3})", 0.3,
         0.7, 0.1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempDir data;
        std::ofstream(data.Path() / "settings.json") << c.text;
        std::string output;
        ASSERT_EQ(RunGame(data.Path(), output), 0) << output;
        // The raw text is kept because the digit check below needs the numbers as they were
        // written.
        const std::string text = testsupport::ReadFile(data.Path() / "settings.json");
        const auto settings = nlohmann::json::parse(text);
        EXPECT_EQ(settings.value("globalVolume", -1.0), c.global) << text;
        EXPECT_EQ(settings.value("soundVolume", -1.0), c.sound) << text;
        EXPECT_EQ(settings.value("bgmVolume", -1.0), c.bgm) << text;
        // A float 0.3 widened to a double prints as 0.3000000119..., which contains 0000, while
        // the shortest form 0.3 does not.
        EXPECT_EQ(text.find("0000"), std::string::npos) << "no float noise: " << text;
        if (c.line) {
            EXPECT_NE(output.find(c.line), std::string::npos) << output;
        } else {
            EXPECT_EQ(output.find("settings.json"), std::string::npos) << output;
        }
        // A usable file keeps the key in place; a broken one is kept whole beside the new one.
        std::vector<std::string> aside;
        for (const auto& entry : std::filesystem::directory_iterator(data.Path())) {
            if (entry.path().filename().string().rfind("settings.json.broken-", 0) == 0)
                aside.push_back(testsupport::ReadFile(entry.path()));
        }
        // windowX tells the two outcomes apart: it survives in a file that could be parsed, and is
        // absent from one written afresh.
        if (settings.contains("windowX")) {
            EXPECT_EQ(settings["windowX"], 3) << text;
            EXPECT_TRUE(aside.empty());
        } else {
            // Comparing whole vectors checks both that there is exactly one kept file and that its
            // bytes are unchanged.
            EXPECT_EQ(aside, std::vector<std::string>{c.text});
        }
    }
}

}  // namespace
