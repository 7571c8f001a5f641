#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "gameplay/PlayerProfile.h"
#include "gameplay/ProfileFields.h"

namespace {

// Gives the weapon and tool fields of each pair different values (17 and 4 for the experience, 3
// and 2 for the info levels), so a Write or Read that swapped them would fail the comparison. Both
// arrays have 18 cells, with -1 for an empty one and 0 for a real level.
PlayerProfile Sample() {
    PlayerProfile p;
    p.stone = 1234;
    p.money = 12'000'000;  // above the cap: a file may hold it and it is kept as it is
    p.weapons = {-1, 0, 3, 11, -1, -1, 2, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 7};
    p.tools = {5, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0};
    p.weaponExp = 17;
    p.toolExp = 4;
    p.weaponInfoLevel = 3;
    p.toolInfoLevel = 2;
    p.caveIndex = 9;
    p.seconds = 3725;
    p.targetIndex = 2;
    p.targetPay = 450;
    p.enhanceSavePairs = {{"enhance_cash", 2}, {"enhance_stone", 0}, {"洞穴", 5}};
    return p;
}

// Compares field by field so that a failure names the field. A field added to PlayerProfile has to
// be added here too, or the round trip tests will not notice its loss.
void ExpectSame(const PlayerProfile& a, const PlayerProfile& b) {
    EXPECT_EQ(a.stone, b.stone);
    EXPECT_EQ(a.money, b.money);
    EXPECT_EQ(a.weapons, b.weapons);
    EXPECT_EQ(a.tools, b.tools);
    EXPECT_EQ(a.weaponExp, b.weaponExp);
    EXPECT_EQ(a.toolExp, b.toolExp);
    EXPECT_EQ(a.weaponInfoLevel, b.weaponInfoLevel);
    EXPECT_EQ(a.toolInfoLevel, b.toolInfoLevel);
    EXPECT_EQ(a.caveIndex, b.caveIndex);
    EXPECT_EQ(a.seconds, b.seconds);
    EXPECT_EQ(a.targetIndex, b.targetIndex);
    EXPECT_EQ(a.targetPay, b.targetPay);
    // Stops the helper on unequal sizes, because the loop below indexes both lists by the size of
    // the first.
    ASSERT_EQ(a.enhanceSavePairs.size(), b.enhanceSavePairs.size());
    for (std::size_t i = 0; i < a.enhanceSavePairs.size(); ++i) {
        EXPECT_EQ(a.enhanceSavePairs[i].saveKey, b.enhanceSavePairs[i].saveKey);
        EXPECT_EQ(a.enhanceSavePairs[i].level, b.enhanceSavePairs[i].level);
    }
}

TEST(PlayerProfileTest, PrettyAndCompactDocumentsReadBackAlike) {
    const PlayerProfile original = Sample();
    const std::string compact = original.Write();
    const std::string pretty = original.Write(true);
    EXPECT_EQ(compact.find('\n'), std::string::npos) << "one line";
    // The document has 13 fields, so a layout with at least one line per field has more than 12
    // line breaks.
    EXPECT_GT(std::count(pretty.begin(), pretty.end(), '\n'), 12) << "indented over several lines";
    // Plain nlohmann::json sorts object keys, so this compares content and not order; the next
    // test checks the order.
    EXPECT_EQ(nlohmann::json::parse(compact), nlohmann::json::parse(pretty));
    for (const std::string* text : {&compact, &pretty}) {
        const auto read = PlayerProfile::Read(*text);
        ASSERT_TRUE(read.has_value());
        ExpectSame(*read, original);
    }
}

TEST(PlayerProfileTest, DocumentHasExactlyTheFieldsInTheirOrder) {
    // ordered_json keeps the keys as they stand in the text, where plain json would sort them and
    // hide a change of order.
    const auto document = nlohmann::ordered_json::parse(Sample().Write());
    std::vector<std::string> keys;
    for (auto& [key, value] : document.items())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"stone", "money", "weapons", "tools", "weaponExp", "toolExp",
                                              "weaponInfoLevel", "toolInfoLevel", "caveIndex", "seconds",
                                              "targetIndex", "targetPay", "enhanceSavePairs"}));
    EXPECT_TRUE(document["weapons"].is_array());
    EXPECT_TRUE(document["weapons"][0].is_number_integer());
    const auto& pair = document["enhanceSavePairs"][0];
    std::vector<std::string> pairKeys;
    for (auto& [key, value] : pair.items())
        pairKeys.push_back(key);
    EXPECT_EQ(pairKeys, (std::vector<std::string>{"saveKey", "level"}));
    EXPECT_TRUE(pair["saveKey"].is_string());
    EXPECT_EQ(document["enhanceSavePairs"][2]["saveKey"], "洞穴") << "UTF-8 text as it is";
}

// Each number of the field table lands under its own key and reads back into its own member: a
// row naming the wrong member would show as a value under another key.
TEST(PlayerProfileTest, EveryNumberOfTheFieldTableHasItsOwnKeyAndMember) {
    PlayerProfile profile;
    int value = 1000;
    for (const ProfileField& field : ProfileFields())
        if (field.kind == ProfileField::Kind::Number) profile.*field.number = ++value;
    const auto document = nlohmann::ordered_json::parse(profile.Write());
    const auto read = PlayerProfile::Read(profile.Write());
    ASSERT_TRUE(read);
    value = 1000;
    for (const ProfileField& field : ProfileFields()) {
        if (field.kind != ProfileField::Kind::Number) continue;
        SCOPED_TRACE(field.key);
        EXPECT_EQ(document[field.key], ++value);
        EXPECT_EQ((*read).*field.number, value);
    }
}

// A change of any one saved value is named by its key alone (what the soak and the fuzzer's
// round trip compare); equal profiles differ in nothing.
TEST(PlayerProfileTest, DifferencesNameEachChangedKeyAndNothingElse) {
    PlayerProfile base;
    base.weapons.assign(18, 1);
    base.tools.assign(18, 2);
    base.enhanceSavePairs = {{"addDamage", 3}};
    EXPECT_EQ(ProfileDifferences(base, base), "");
    for (const ProfileField& field : ProfileFields()) {
        SCOPED_TRACE(field.key);
        PlayerProfile changed = base;
        if (field.kind == ProfileField::Kind::Number) changed.*field.number += 1;
        if (field.kind == ProfileField::Kind::Cells) (changed.*field.cells)[17] = 9;
        if (field.kind == ProfileField::Kind::Enhancements) changed.enhanceSavePairs[0].level = 4;
        EXPECT_EQ(ProfileDifferences(base, changed), field.key);
    }
    PlayerProfile renamed = base;
    renamed.enhanceSavePairs[0].saveKey = "addCash";
    EXPECT_EQ(ProfileDifferences(base, renamed), "enhanceSavePairs");
    PlayerProfile both = base;
    both.money = 5, both.seconds = 6;
    EXPECT_EQ(ProfileDifferences(base, both), "money, seconds");
}

// Counters out of range are brought to the nearest end and named in the document's order; the
// purchase tiers are left as read (their tables bring them into range).
TEST(PlayerProfileTest, ClampingNamesTheCountersOutOfRangeInTheDocumentsOrder) {
    PlayerProfile profile;
    for (const ProfileField& field : ProfileFields())
        if (field.kind == ProfileField::Kind::Number) profile.*field.number = -7;
    profile.enhanceSavePairs = {{"a", 5}, {"b", PlayerProfile::MaxCounter + 1}};
    EXPECT_EQ(profile.ClampCounters(),
              (std::vector<std::string>{"stone", "money", "weaponExp", "toolExp", "caveIndex", "seconds",
                                        "targetIndex", "targetPay", "enhanceSavePairs[1].level"}));
    EXPECT_EQ(profile.stone, 0);
    EXPECT_EQ(profile.targetPay, 0);
    EXPECT_EQ(profile.weaponInfoLevel, -7);
    EXPECT_EQ(profile.toolInfoLevel, -7);
    EXPECT_EQ(profile.enhanceSavePairs[0].level, 5);
    EXPECT_EQ(profile.enhanceSavePairs[1].level, PlayerProfile::MaxCounter);
}

TEST(PlayerProfileTest, NewProfileIsZerosAndEmptyArrays) {
    // Compares the whole text, so a new field, another default or added white space in the compact
    // form fails here.
    EXPECT_EQ(
        PlayerProfile{}.Write(),
        R"({"stone":0,"money":0,"weapons":[],"tools":[],"weaponExp":0,"toolExp":0,"weaponInfoLevel":0,)"
        R"("toolInfoLevel":0,"caveIndex":0,"seconds":0,"targetIndex":0,"targetPay":0,"enhanceSavePairs":[]})");
}

TEST(PlayerProfileTest, KeysAreMatchedByNameUnknownOnesIgnoredMissingOnesDefault) {
    const auto read = PlayerProfile::Read(R"({
        "version": 7, "money": 5, "extra": {"deep": [1, 2]},
        "enhanceSavePairs": [{"level": 3, "saveKey": "a", "note": "x"}, {"saveKey": "b"}, {}],
        "weapons": [-1, 4], "stone": 2})");
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->money, 5);
    EXPECT_EQ(read->stone, 2);
    EXPECT_EQ(read->weapons, (std::vector<int>{-1, 4}));
    EXPECT_TRUE(read->tools.empty()) << "missing: the empty default";
    EXPECT_EQ(read->caveIndex, 0);
    EXPECT_EQ(read->seconds, 0);
    ASSERT_EQ(read->enhanceSavePairs.size(), 3u);
    EXPECT_EQ(read->enhanceSavePairs[0].saveKey, "a");
    EXPECT_EQ(read->enhanceSavePairs[0].level, 3);
    EXPECT_EQ(read->enhanceSavePairs[1].level, 0);
    EXPECT_EQ(read->enhanceSavePairs[2].saveKey, "");

    // A document with none of the keys is some other file, not a blank game.
    for (const char* other : {"{}", R"({"globalVolume": 0.5, "soundVolume": 1, "bgmVolume": 1})"}) {
        const auto refused = PlayerProfile::Read(other);
        ASSERT_FALSE(refused.has_value()) << other;
        EXPECT_NE(refused.Reason().find("不是存档"), std::string::npos) << refused.Reason();
    }
    const auto one = PlayerProfile::Read(R"({"seconds": 7})");
    ASSERT_TRUE(one.has_value()) << "one key is enough";
    EXPECT_EQ(one->seconds, 7);
}

TEST(PlayerProfileTest, ArraysAreKeptAsStoredWhateverTheirLength) {
    // The manager reads only the first 18 cells and leaves missing ones empty; the record keeps
    // what the file holds.
    std::vector<int> twenty(20, 1);
    // The value -3 must come back as -3: turning negative numbers into empty cells is left to the
    // loading code, not done by the record.
    std::vector<int> ten(10, -3);
    PlayerProfile p;
    p.weapons = twenty;
    p.tools = ten;
    const auto read = PlayerProfile::Read(p.Write());
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->weapons, twenty);
    EXPECT_EQ(read->tools, ten);
}

TEST(PlayerProfileTest, DocumentsThatAreNotAProfileAreRefusedWithTheReason) {
    struct Case {
        const char* text;
        const char* reasonPart;
    };
    const Case cases[] = {
        {"", "JSON"},
        {"{\"stone\": 1", "JSON"},
        {"not json", "JSON"},
        // The JSON library throws this as another kind of exception than a syntax error.
        {R"({"money": 1e999})", "number overflow"},
        {R"({"weapons": [-1e999]})", "number overflow"},
        {"[1, 2]", "对象"},
        {"3", "对象"},
        {"null", "对象"},
        {R"({"money": "lots"})", "money"},
        {R"({"money": 1.5})", "money"},
        {R"({"money": 4294967296})", "money"},
        {R"({"seconds": null})", "seconds"},
        {R"({"weapons": 3})", "weapons"},
        {R"({"weapons": [1, "2"]})", "weapons"},
        {R"({"tools": {"0": 1}})", "tools"},
        {R"({"enhanceSavePairs": {}})", "enhanceSavePairs"},
        {R"({"enhanceSavePairs": [3]})", "enhanceSavePairs"},
        {R"({"enhanceSavePairs": [{"saveKey": 3}]})", "saveKey"},
        {R"({"enhanceSavePairs": [{"saveKey": "a", "level": "2"}]})", "level"},
    };
    for (const Case& c : cases) {
        const auto read = PlayerProfile::Read(c.text);
        const std::string error = read.Reason();
        EXPECT_FALSE(read.has_value()) << c.text;
        EXPECT_NE(error.find(c.reasonPart), std::string::npos) << c.text << " -> " << error;
    }
    EXPECT_FALSE(PlayerProfile::Read("{]").has_value()) << "the reason is optional";
}

TEST(PlayerProfileTest, ExtremeWholeNumbersRoundTrip) {
    PlayerProfile p;
    p.money = 2147483647;
    // The lowest int is written as a subtraction because 2147483648 does not fit an int before the
    // minus sign is applied.
    p.stone = -2147483647 - 1;
    const auto read = PlayerProfile::Read(p.Write(true));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->money, p.money);
    EXPECT_EQ(read->stone, p.stone);
}

}  // namespace
