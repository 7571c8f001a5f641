/*
 * Checks how the ad simulation's settings are read from JSON: which keys exist, which values are
 * accepted, and what remains when something is wrong. Most tests write a file into the data
 * folder, load it, and compare the result with default-constructed settings and with the captured
 * log. A missing file is normal and silent, a bad value costs only its own key, and a file that
 * cannot be parsed gives the defaults as a whole.
 */
#include <fmt/format.h>

#include <fstream>

#include "platform/ads/SimulationSettings.h"
#include "support/storage/StorageTest.h"

namespace {

using ads::DeliveryThread;
using ads::PlayerAction;
using ads::SimulationSettings;

class AdSimulationSettingsTest : public testsupport::StorageTest {
protected:
    // Overwrites the file of the previous case. The temporary stream closes at the end of its
    // statement, so the text is on disk before the path is handed to Load.
    std::filesystem::path Write(const std::string& text) {
        const auto file = dataDir->Path() / SimulationSettings::FileName;
        std::ofstream(file) << text;
        return file;
    }
    testsupport::LogCapture log;
};

// Not even a warning may be logged, because running without a settings file is the ordinary case.
TEST_F(AdSimulationSettingsTest, MissingFileGivesTheDefaultsSilently) {
    const SimulationSettings settings = SimulationSettings::Load(dataDir->Path() / "absent.json");
    EXPECT_EQ(settings.initDelay, 0.5);
    EXPECT_TRUE(settings.loadSucceeds);
    EXPECT_EQ(settings.player, PlayerAction::Watch);
    EXPECT_EQ(settings.deliveryThread, DeliveryThread::Main);
    EXPECT_TRUE(log.Lines().empty());
}

// A negative initDelay is accepted here, unlike a negative loadDelay, because it means that
// initialisation never finishes. A null message is also valid and means an error without a text.
TEST_F(AdSimulationSettingsTest, ReadsEveryKey) {
    const SimulationSettings s = SimulationSettings::Load(Write(R"({
        "initDelay": -1, "loadDelay": 2.5, "loadResult": "error", "loadErrorCode": 7,
        "loadErrorMessage": null, "showDelay": 0.1, "watchTime": 3, "player": "closeEarly",
        "rewardVerified": false, "deliveryThread": "background" })"));
    EXPECT_EQ(s.initDelay, -1);
    EXPECT_EQ(s.loadDelay, 2.5);
    EXPECT_FALSE(s.loadSucceeds);
    EXPECT_EQ(s.loadErrorCode, 7);
    EXPECT_FALSE(s.loadErrorMessage.has_value());
    EXPECT_EQ(s.showDelay, 0.1);
    EXPECT_EQ(s.watchTime, 3);
    EXPECT_EQ(s.player, PlayerAction::CloseEarly);
    EXPECT_FALSE(s.rewardVerified);
    EXPECT_EQ(s.deliveryThread, DeliveryThread::Background);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST_F(AdSimulationSettingsTest, EachPlayerActionHasItsName) {
    const std::pair<const char*, PlayerAction> cases[] = {{"watch", PlayerAction::Watch},
                                                          {"closeEarly", PlayerAction::CloseEarly},
                                                          {"skip", PlayerAction::Skip},
                                                          {"click", PlayerAction::Click},
                                                          {"videoError", PlayerAction::VideoError}};
    for (auto& [name, action] : cases) {
        SCOPED_TRACE(name);
        // Doubled braces are literal ones for fmt, so "skip" becomes {"player": "skip"}. Parse
        // takes the text directly, with no file involved.
        EXPECT_EQ(SimulationSettings::Parse(fmt::format(R"({{"player": "{}"}})", name), "s").player, action);
    }
}

// A bad value keeps its default and is reported with the file and the key.
TEST_F(AdSimulationSettingsTest, BadValuesKeepTheirDefaultsAndAreNamed) {
    struct Case {
        const char* json;
        const char* key;
    };
    // Covers a value out of range, wrong types, unknown names and an unknown key. 4294967296 is 2
    // to the power 32: cut down to 32 bits it would turn into 0, so it has to be refused before it
    // is narrowed.
    const Case cases[] = {
        {R"({"loadDelay": -1})", "loadDelay"},
        {R"({"watchTime": "long"})", "watchTime"},
        {R"({"player": "dance"})", "player"},
        {R"({"deliveryThread": 3})", "deliveryThread"},
        {R"({"rewardVerified": "yes"})", "rewardVerified"},
        {R"({"loadErrorCode": 1.5})", "loadErrorCode"},
        {R"({"loadErrorCode": 4294967296})", "loadErrorCode"},
        {R"({"loadErrorMessage": 5})", "loadErrorMessage"},
        {R"({"surprise": 1})", "surprise"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        log.Clear();
        const SimulationSettings s = SimulationSettings::Load(Write(c.json));
        // Comparing with a default-constructed object keeps the test valid when a default changes.
        const SimulationSettings defaults;
        EXPECT_EQ(s.loadDelay, defaults.loadDelay);
        EXPECT_EQ(s.watchTime, defaults.watchTime);
        EXPECT_EQ(s.player, defaults.player);
        EXPECT_EQ(s.deliveryThread, defaults.deliveryThread);
        EXPECT_EQ(s.rewardVerified, defaults.rewardVerified);
        EXPECT_EQ(s.loadErrorCode, defaults.loadErrorCode);
        EXPECT_EQ(s.loadErrorMessage, defaults.loadErrorMessage);
        // Exactly one line is expected, so a single bad value must not set off further reports.
        ASSERT_EQ(log.Count(engine::LogLevel::Error), 1);
        EXPECT_TRUE(log.Contains(SimulationSettings::FileName));
        EXPECT_TRUE(log.Contains(std::string("\"") + c.key + "\""));
    }
}

// These texts fail as a whole: broken syntax, an array in place of an object, numbers too large
// for a double, and a byte that is not valid UTF-8. One error line is logged for the file, even
// where a key could be named.
TEST_F(AdSimulationSettingsTest, BrokenFileGivesTheDefaultsWithOneLine) {
    for (const char* text : {"{ not json", "[1, 2]", R"({"loadDelay": 1e999})", R"({"watchTime": -1e999})",
                             "{\"player\": \"\xff\"}"}) {
        SCOPED_TRACE(text);
        log.Clear();
        const SimulationSettings s = SimulationSettings::Load(Write(text));
        EXPECT_EQ(s.loadDelay, SimulationSettings{}.loadDelay);
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
        EXPECT_TRUE(log.Contains(SimulationSettings::FileName));
    }
}

}  // namespace
