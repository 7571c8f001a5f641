#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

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
    std::ifstream in(file);
    return nlohmann::json::parse(in);
}

void ExpectDefaultVolumes(const nlohmann::json& settings) {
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
    std::ofstream(data.Path() / "settings.json")
        << R"({"globalVolume": 0.2, "bgmVolume": 0, "privacy_cooldown": "7"})";
    std::string output;
    ASSERT_EQ(RunGame(data.Path(), output), 0) << output;
    const auto settings = ReadJson(data.Path() / "settings.json");
    EXPECT_FLOAT_EQ(settings.value("globalVolume", -1.0f), 0.2f);
    EXPECT_EQ(settings.value("bgmVolume", -1.0), 0.0);
    EXPECT_EQ(settings.value("soundVolume", -1.0), 1.0);
    EXPECT_EQ(settings.value("privacy_cooldown", ""), "7");
}

TEST(SoundSettings, ASettingsFileThatIsNotJsonIsSetAsideAndTheDefaultsAreUsed) {
    testsupport::TempDir data;
    const std::string broken = "{\"globalVolume\": 0.9,";
    std::ofstream(data.Path() / "settings.json") << broken;
    std::string output;
    ASSERT_EQ(RunGame(data.Path(), output), 0) << output;

    int setAside = 0;
    for (const auto& entry : std::filesystem::directory_iterator(data.Path())) {
        const std::string name = entry.path().filename().string();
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

}  // namespace
