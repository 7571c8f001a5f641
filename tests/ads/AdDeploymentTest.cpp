/*
 * Checks how deployment JSON becomes the configuration handed to the ad service, and how problems
 * in it are logged. The tests reach the parser by three routes: Parse on a string, Load on a file
 * in the data folder, and the manager's OnInit, which reads that same file. ConfigFor then
 * combines the parsed texts with built-in ids for one variant. Each test also counts error lines,
 * so a deployment that parses but logs a complaint still fails.
 */
#include "AdTestSupport.h"

namespace {

using adtest::AdManagerFixture;
using adtest::SecretValues;
using Variant = AdDeployment::Variant;

class AdDeploymentTest : public AdManagerFixture {};

TEST_F(AdDeploymentTest, TheThreeConfigurations) {
    // The JSON gives no ids and no client id for the test section. The media ids expected below
    // are therefore defaults, and the test variant takes over the formal client id.
    const AdDeployment deployment = AdDeployment::Parse(SecretValues::Json(), "d.json");
    struct Case {
        Variant variant;
        std::int32_t mediaId;
        const char* name;
        const char* key;
        const char* client;
        bool shake;
    };
    const Case cases[] = {
        {Variant::Formal, 1008068, SecretValues::formalName, SecretValues::formalKey,
         SecretValues::formalClient, true},
        {Variant::Template, 1000007, SecretValues::templateName, SecretValues::templateKey,
         SecretValues::templateClient, false},
        {Variant::Test, 1008046, SecretValues::testName, SecretValues::testKey, SecretValues::formalClient,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mediaId);
        const ads::AdConfig config = deployment.ConfigFor(c.variant);
        EXPECT_EQ(config.mediaId, c.mediaId);
        EXPECT_EQ(config.mediaName, c.name);
        EXPECT_EQ(config.mediaKey, c.key);
        EXPECT_TRUE(config.debugLog);
        EXPECT_EQ(config.mediaVersion, "1");
        EXPECT_EQ(config.channel, SecretValues::channel);
        EXPECT_EQ(config.clientId, c.client);
        EXPECT_EQ(config.shakeEnabled, c.shake);
    }
    // The template variant has no reward spaces at all, so code that uses them must check for a
    // value first.
    EXPECT_FALSE(deployment.Of(Variant::Template).rewardSpaces.has_value());
    EXPECT_EQ(log.AtLevel(engine::LogLevel::Error), 0);
}

TEST_F(AdDeploymentTest, IdsMayBeOverridden) {
    const AdDeployment d = AdDeployment::Parse(
        R"({"channel": "c", "formal": {"mediaName": "n", "mediaKey": "k", "clientId": "i", "mediaId": 5,
            "portraitRewardId": 6, "landscapeRewardId": 7}})",
        "d.json");
    // The given 5 replaces the default 1008068, while the test variant, absent from this JSON,
    // still answers with its own default id.
    EXPECT_EQ(d.ConfigFor(Variant::Formal).mediaId, 5);
    EXPECT_EQ(d.formal.rewardSpaces->portrait, 6);
    EXPECT_EQ(d.formal.rewardSpaces->landscape, 7);
    // Sections left out keep their defaults.
    EXPECT_EQ(d.ConfigFor(Variant::Test).mediaId, 1008046);
    // Leaving out the template and test sections is allowed and logs nothing; a missing formal
    // section is an error, as the next test shows.
    EXPECT_EQ(log.AtLevel(engine::LogLevel::Error), 0);
}

// Problems are named by file and key; the values themselves never appear.
TEST_F(AdDeploymentTest, ProblemsNameTheFileAndKeyButNoValue) {
    struct Case {
        std::string json;
        const char* named;
    };
    const std::string key = SecretValues::formalKey;
    // The cases cover a missing key, a wrong type, an unknown key, a missing section and text that
    // is not JSON. Nested keys are reported with their section, as in formal.mediaKey. 1e999 is
    // well-formed JSON but overflows a double, so it gets its own wording.
    const Case cases[] = {
        {R"({"formal": {"mediaName": "n", "mediaKey": ")" + key + R"(", "clientId": "i"}})", "\"channel\""},
        {R"({"channel": "c", "formal": {"mediaName": "n", "clientId": "i"}})", "\"formal.mediaKey\""},
        {R"({"channel": "c", "formal": {"mediaName": 5, "mediaKey": ")" + key + R"(", "clientId": "i"}})",
         "\"formal.mediaName\""},
        {R"({"channel": "c", "formal": {"mediaName": "n", "mediaKey": "k", "clientId": "i", "mediaId": "x"}})",
         "\"formal.mediaId\""},
        {R"({"channel": "c", "formal": {"mediaName": "n", "mediaKey": "k", "clientId": "i"},
             "test": {"mediaName": "n", "mediaKey": "k", "clientId": ")" +
             key + R"("}})",
         "\"test.clientId\""},
        {R"({"channel": "c", "formal": {"mediaName": "n", "mediaKey": "k", "clientId": "i"}, "extra": 1})",
         "\"extra\""},
        {R"({"channel": "c"})", "\"formal\""},
        {R"({"channel": "c", "formal": {"mediaName": "n", "mediaKey": ")" + key + R"(" )", "invalid JSON"},
        {R"({"channel": "c", "formal": {"mediaName": "n", "mediaKey": )" + key + "}}", "invalid JSON"},
        {R"({"channel": "c", "formal": {"mediaName": "n", "mediaKey": ")" + key + R"(", "mediaId": 1e999}})",
         "invalid JSON (a number beyond the range of a double)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        // Emptied per case, because the counts below must belong to this JSON alone.
        log.Clear();
        WriteDataFile(AdDeployment::FileName, c.json);
        AdDeployment::Load(dataDir->Path() / AdDeployment::FileName);
        ASSERT_EQ(log.AtLevel(engine::LogLevel::Error), 1);
        EXPECT_EQ(log.Containing(AdDeployment::FileName), 1);
        EXPECT_EQ(log.Containing(c.named), 1);
        // Searching for the first 20 characters also catches a message that quotes only a
        // shortened piece of the key.
        EXPECT_EQ(log.Containing(key.substr(0, 20)), 0);
    }
}

TEST_F(AdDeploymentTest, MissingFileIsReportedAndLeavesTheTextsEmpty) {
    // SetUp has already written the file, so it is removed before OnInit reads it.
    std::filesystem::remove(dataDir->Path() / AdDeployment::FileName);
    manager->OnInit();
    EXPECT_EQ(log.AtLevel(engine::LogLevel::Error), 1);
    EXPECT_EQ(log.Containing(AdDeployment::FileName), 1);
    // Initialisation goes ahead despite the error: the service still receives a configuration,
    // with the default media id and empty texts.
    const ads::AdConfig config = *Service().LastConfig();
    EXPECT_EQ(config.mediaId, 1008068);
    EXPECT_TRUE(config.mediaKey.empty());
    EXPECT_TRUE(config.channel.empty());
}

}  // namespace
