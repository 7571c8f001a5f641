#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/storage/Files.h"
#include "platform/storage/Settings.h"
#include "support/TestSupport.h"

namespace {

class SettingsTest : public ::testing::Test {
protected:
    void TearDown() override { engine::Settings::Reset(); }
    testsupport::TempDir dir;
    std::filesystem::path File() const { return dir.Path() / "settings.json"; }
};

TEST_F(SettingsTest, ValuesSurviveFlushAndReload) {
    engine::Settings::Load(File());
    engine::Settings::SetFloat("volume", 0.25f);
    engine::Settings::SetString("stamp", "1700000000");
    ASSERT_TRUE(engine::Settings::Flush());
    engine::Settings::Reset();
    engine::Settings::Load(File());
    EXPECT_FLOAT_EQ(engine::Settings::GetFloat("volume", 1), 0.25f);
    EXPECT_EQ(engine::Settings::GetString("stamp"), "1700000000");
    EXPECT_FLOAT_EQ(engine::Settings::GetFloat("absent", 0.5f), 0.5f);
    EXPECT_FALSE(std::filesystem::exists(File().string() + ".tmp")) << "no temporary file stays behind";
}

TEST_F(SettingsTest, BrokenFileIsSetAsideAndDefaultsApply) {
    std::ofstream(File()) << "{ not json";
    testsupport::LogCapture log;
    engine::Settings::Load(File());
    EXPECT_FALSE(engine::Settings::HasKey("anything"));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("settings.json"));
    EXPECT_FALSE(std::filesystem::exists(File()));
    int aside = 0;
    for (auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        aside += entry.path().filename().string().rfind("settings.json.broken-", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(aside, 1) << "the broken file is kept for the player, not lost";
}

TEST_F(SettingsTest, AtomicWriteReplacesWholeFileOrNothing) {
    const auto target = dir.Path() / "profile.txt";
    ASSERT_TRUE(engine::Files::WriteAllTextAtomic(target, "first"));
    ASSERT_TRUE(engine::Files::WriteAllTextAtomic(target, "second"));
    EXPECT_EQ(engine::Files::ReadAllText(target).value(), "second");
    std::string error;
    EXPECT_FALSE(engine::Files::WriteAllTextAtomic(dir.Path() / "no" / "such" / "file", "x", &error));
    EXPECT_NE(error.find("no/such"), std::string::npos) << error;
}

}  // namespace

namespace {

TEST(SettingsUnreadable, FileThatCannotBeReadIsNeitherSetAsideNorOverwritten) {
    testsupport::TempDir dir;
    const auto file = dir.Path() / "settings.json";
    std::filesystem::create_directory(file);  // exists, cannot be read as a file (even by root)
    testsupport::LogCapture log;
    engine::Settings::Load(file);
    engine::Settings::SetFloat("globalVolume", 0.5f);
    EXPECT_FALSE(engine::Settings::Flush());
    EXPECT_TRUE(std::filesystem::is_directory(file)) << "what could not be read is left as it is";
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("settings.json"));
    engine::Settings::Reset();
}

}  // namespace
