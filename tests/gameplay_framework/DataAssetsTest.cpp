#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "audio/AudioGroup.h"
#include "framework/GameLocator.h"
#include "gameplay_framework/AchievementManager.h"
#include "gameplay_framework/Attributes.h"
#include "gameplay_framework/DataTestSupport.h"
#include "gameplay_framework/GameTrigger.h"
#include "gameplay_framework/ItemModel.h"
#include "gameplay_framework/Tags.h"
#include "gameplay_framework/TriggerAssets.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Template.h"

namespace {

using testsupport::TempAssets;

// Gives paths relative to the assets root, which is the form that DataAssetRegistry takes. A
// missing data folder makes the iterator throw, so the calling test fails instead of seeing an
// empty list.
std::vector<std::string> ShippedDataAssets() {
    std::vector<std::string> paths;
    const auto root = engine::Assets::Root();
    for (auto& entry : std::filesystem::recursive_directory_iterator(root / "data")) {
        if (entry.is_regular_file() && entry.path().extension() == ".json") {
            // The generic form uses forward slashes on every platform, for example
            // data/attributes/HP.json.
            paths.push_back(entry.path().lexically_relative(root).generic_string());
        }
    }
    // Directory iteration has no specified order; sorting makes the load order, and so the order
    // of failures, repeatable.
    std::sort(paths.begin(), paths.end());
    return paths;
}

TEST(ShippedDataTest, EveryDataAssetLoads) {
    game::RegisterTypes();
    DataAssetRegistry registry;
    const auto paths = ShippedDataAssets();
    ASSERT_FALSE(paths.empty());
    for (auto& path : paths) {
        EXPECT_NO_THROW(registry.LoadAny(path)) << path;
    }
    auto& hp = registry.Load<AttributeKey>("data/attributes/HP.json");
    EXPECT_EQ(hp.maxValueKey, &registry.Load<AttributeKey>("data/attributes/MaxHP.json"));
    auto& boss = registry.Load<TagSO>("data/tags/Boss.json");
    ASSERT_TRUE(boss.parent && boss.parent->parent);
    EXPECT_EQ(boss.parent->parent->token, "Entity");
}

class ShippedLocatorTest : public testsupport::GameTest {};

TEST_F(ShippedLocatorTest, PublishesTheFourKeysAndBuildsTheAchievements) {
    // Copying the template is what publishes the locator instance and its attribute keys, so it
    // has to come before the calls below.
    ASSERT_NE(engine::Instantiate(engine::Template::Get("templates/GameLocator.json")), nullptr);
    const PublicAttributes* keys = GameLocator::GetPublicAttributes();
    ASSERT_NE(keys, nullptr);
    ASSERT_TRUE(keys->Damage && keys->MoveSpeed && keys->MaxHP && keys->HP);
    EXPECT_EQ(keys->HP->key, "HP");
    EXPECT_EQ(keys->HP->maxValueKey, keys->MaxHP);
    EXPECT_EQ(keys->Damage->Path(), "data/attributes/Damage.json");

    AttributeSet set;
    // The set must use the very key object that the locator publishes, not another one with equal
    // fields.
    EXPECT_EQ(&set.HP().Key(), keys->HP);
    // The maximum is set first, so that a limit of 30 is already in place when 45 is written to
    // HP.
    set.MaxHP().SetBaseValue(30);
    set.HP().SetBaseValue(45);
    EXPECT_FLOAT_EQ(set.HP().BaseValue(), 30);  // HP is capped by MaxHP

    // A set ignores the order of the achievements, and also hides a target that occurs twice.
    std::set<int> targets;
    for (auto& item : GameLocator::Instance()->AchievementManager->Items()) {
        // The cast to a reference throws std::bad_cast when a logic is of another kind, which
        // fails the test.
        targets.insert(dynamic_cast<const ReachCave&>(*item->logic).targetCave);
    }
    EXPECT_EQ(targets, (std::set<int>{1, 3, 5, 7, 10, 20}));
}

// Links to data/MaxHP.json, so a test that writes this text also has to write kMaxHP under that
// path.
const char* kHP = R"({"assetType": "AttributeKey", "key": "HP", "maxValueKey": "data/MaxHP.json"})";
const char* kMaxHP = R"({"assetType": "AttributeKey", "key": "MaxHP", "defaultValue": 100})";

// Each case becomes data/a.json in a folder that also holds two valid helper files. The faults
// range from unreadable JSON through wrong fields and values to references that lead nowhere, to
// the wrong type or back to the start.
TEST(DataAssetLoadTest, EachAuthoringFaultFailsWithOneMessageNamingTheFileAndTheField) {
    const struct {
        const char* what;
        const char* text;  // the file data/a.json
        // Matched as a part of the message, so a case can leave out the file name, as the looping
        // maximum does, or the parser's own detail after "not valid JSON".
        const char* expected;
    } cases[] = {
        {"unknown record kind",
         R"({"assetType": "AchievementSO", "logic": {"kind": "ReachDepth", "targetCave": 1}})",
         "data/a.json: field 'logic.kind': unknown kind 'ReachDepth' (known: ReachCave)"},
        {"record without a kind", R"({"assetType": "AchievementSO", "logic": {"targetCave": 1}})",
         "data/a.json: field 'logic.kind': missing"},
        {"achievement without a logic", R"({"assetType": "AchievementSO", "displayName": "x"})",
         "data/a.json: field 'logic': missing"},
        {"unknown asset type", R"({"assetType": "AttributeKeySO"})",
         "data/a.json: field 'assetType': unknown data-asset type 'AttributeKeySO'"},
        {"no asset type", R"({"key": "HP"})", "data/a.json: field 'assetType': missing"},
        {"key that does not exist", R"({"assetType": "AttributeKey", "maxValueKey": "data/None.json"})",
         "data/a.json: field 'maxValueKey': no data asset 'data/None.json' (the file does not exist)"},
        {"tag that does not exist", R"({"assetType": "TagSO", "parent": "data/tags/None.json"})",
         "data/a.json: field 'parent': no data asset 'data/tags/None.json'"},
        {"tag of an achievement that does not exist",
         R"({"assetType": "AchievementSO", "tagContainer": {"tags": ["data/None.json"]},
             "logic": {"kind": "ReachCave"}})",
         "data/a.json: field 'tagContainer.tags[0]': no data asset 'data/None.json'"},
        {"clip that does not exist",
         R"({"assetType": "GameTriggerSO", "gameTriggers": [{"actions": [null, {"kind": "PlaySound", "clip": "Sfx/none"}]}]})",
         "data/a.json: field 'gameTriggers[0].actions[1].clip': 'Sfx/none' names no file (looked for "
         "sounds/Sfx/none.wav, sounds/Sfx/none.ogg)"},
        {"clip outside the sounds",
         R"({"assetType": "GameTriggerSO", "gameTriggers": [{"actions": [{"kind": "PlaySound", "clip": "../data/MaxHP.json"}]}]})",
         "data/a.json: field 'gameTriggers[0].actions[0].clip': '../data/MaxHP.json' is not a path under "
         "sounds/"},
        {"unknown action kind",
         R"({"assetType": "GameTriggerSO", "gameTriggers": [{"actions": [{"kind": "Explode"}]}]})",
         "data/a.json: field 'gameTriggers[0].actions[0].kind': unknown kind 'Explode'"},
        {"condition kinds: none ship yet",
         R"({"assetType": "GameTriggerSO", "gameTriggers": [{"conditions": [{"kind": "HasHP"}]}]})",
         "data/a.json: field 'gameTriggers[0].conditions[0].kind': unknown kind 'HasHP' (known: none)"},
        {"reference to another type", R"({"assetType": "TagSO", "parent": "data/MaxHP.json"})",
         "data/a.json: field 'parent': 'data/MaxHP.json' is of type AttributeKey, expected TagSO"},
        {"misspelt field",
         R"({"assetType": "AchievementSO", "logic": {"kind": "ReachCave", "targetcave": 3}})",
         "data/a.json: field 'logic.targetcave': unknown field"},
        {"wrong kind of value", R"({"assetType": "AttributeKey", "defaultValue": "ten"})",
         "data/a.json: field 'defaultValue': expected a number"},
        {"number beyond the float range", R"({"assetType": "AttributeKey", "defaultValue": 1e39})",
         "data/a.json: field 'defaultValue': the number lies beyond the range of a float"},
        {"unknown enumeration member", R"({"assetType": "AttributeKey", "valueType": "Sum"})",
         "data/a.json: field 'valueType': expected one of Add, Multiply, OneMultiply, Toggle, Overlap, None"},
        {"maximum that loops back", R"({"assetType": "AttributeKey", "maxValueKey": "data/b.json"})",
         "field 'maxValueKey': the maximum links loop back to this key"},
        {"item change without a key", R"({"assetType": "ItemModel", "levelUpItems": [{"value": 5}]})",
         "data/a.json: field 'levelUpItems[0].key': missing"},
        {"path outside the assets", R"({"assetType": "TagSO", "parent": "../secret.json"})",
         "data/a.json: field 'parent': '../secret.json' is not a path under the assets folder"},
        {"not JSON", R"({"assetType": "TagSO",)", "data/a.json: not valid JSON"},
        {"number beyond a double", R"({"assetType": "AttributeKey", "defaultValue": 1e999})",
         "data/a.json: not valid JSON: [json.exception.out_of_range.406] number overflow parsing '1e999'"},
        {"not UTF-8", "{\"assetType\": \"TagSO\", \"token\": \"\xff\"}", "data/a.json: not valid JSON"},
    };
    for (auto& c : cases) {
        // A new folder and registry for each case, so that nothing loaded by one case can satisfy
        // the next.
        TempAssets assets;
        // A real file of another type: it makes the wrong-type reference and the clip outside
        // sounds/ fail for their type and place, not because the file is absent.
        assets.Write("data/MaxHP.json", kMaxHP);
        // Closes the loop for the looping maximum: a.json names b.json, which names a.json again.
        // The other cases do not refer to it.
        assets.Write("data/b.json", R"({"assetType": "AttributeKey", "maxValueKey": "data/a.json"})");
        assets.Write("data/a.json", c.text);
        const std::string message = assets.LoadError("data/a.json");
        EXPECT_NE(message.find(c.expected), std::string::npos) << c.what << "\n  got: " << message;
        // The message has to stay on one line, even where it passes on text from the JSON parser.
        EXPECT_EQ(message.find('\n'), std::string::npos) << c.what;
        // The count also covers assets reached through references before the fault was found, so a
        // half-linked group cannot stay behind.
        EXPECT_EQ(assets.registry.Count(), 0u) << c.what << ": a failed load keeps nothing";
    }
}

// The fault lies one reference deep. The message starts with the file that has to be corrected and
// then adds the file and field that led to it.
TEST(DataAssetLoadTest, AFaultInAReferencedFileNamesThatFileAndWhereItWasReached) {
    TempAssets assets;
    // The misspelt field is refused although its value is null: an unknown name is a fault
    // whatever it holds.
    assets.Write("data/tags/Mob.json", R"({"assetType": "TagSO", "token": "Mob", "parnet": null})");
    assets.Write("data/a.json",
                 R"({"assetType": "AchievementSO", "tagContainer": {"tags": ["data/tags/Mob.json"]},
                                   "logic": {"kind": "ReachCave", "targetCave": 2}})");
    // Compared as a whole, unlike the table above, so the order of the two file names and the
    // index in tags[0] are fixed as well.
    EXPECT_EQ(assets.LoadError("data/a.json"),
              "data/tags/Mob.json: field 'parnet': unknown field (referenced by data/a.json, field "
              "'tagContainer.tags[0]')");
    // Nothing of the failed load stays; fixing the file makes the next load succeed.
    EXPECT_EQ(assets.registry.Count(), 0u);
    // The registry is not cleared here, so the next load succeeds only if the failed attempt has
    // left no entry for either file.
    assets.Write("data/tags/Mob.json", R"({"assetType": "TagSO", "token": "Mob"})");
    EXPECT_EQ(assets.LoadError("data/a.json"), "");
    // The achievement and the tag it refers to; the logic record inside the achievement is not an
    // asset of its own and does not count.
    EXPECT_EQ(assets.registry.Count(), 2u);
}

// A and B are each other's parent, so loading one has to find the other's link back to the object
// already being loaded instead of starting again. Tags may form such loops, whereas the table
// above shows that maximum links of attribute keys may not.
TEST(DataAssetLoadTest, ReferencesResolveToOneSharedObjectEvenInCycles) {
    TempAssets assets;
    assets.Write("data/tags/A.json", R"({"assetType": "TagSO", "token": "A", "parent": "data/tags/B.json",
                                        "children": ["data/tags/B.json"]})");
    // The leading "./" is a second spelling of A's path and must not produce a second A.
    assets.Write("data/tags/B.json",
                 R"({"assetType": "TagSO", "token": "B", "parent": "./data/tags/A.json"})");
    auto& a = assets.registry.Load<TagSO>("data/tags/A.json");
    // No folder data/x is ever written, so the ".." is resolved on the text of the path and not by
    // walking the disk.
    auto& b = assets.registry.Load<TagSO>("data/x/../tags/B.json");
    EXPECT_EQ(a.parent, &b);
    EXPECT_EQ(b.parent, &a);
    ASSERT_EQ(a.children.size(), 1u);
    EXPECT_EQ(a.children[0], &b);
    // The object reports the normalised path, not the spelling it was asked for with.
    EXPECT_EQ(b.Path(), "data/tags/B.json");
    TagContainer c;
    c.AddTag(a);
    // B counts as an ancestor of A, and the walk up the parents has to stop although it leads from
    // B back to A.
    EXPECT_TRUE(c.HasTag(b));
}

// The wrong type is asked for by code and not by a field of another file, so the message names no
// field.
TEST(DataAssetLoadTest, ATypedLoadOfAnotherTypeFails) {
    TempAssets assets;
    assets.Write("data/MaxHP.json", kMaxHP);
    try {
        assets.registry.Load<TagSO>("data/MaxHP.json");
        // Reached only when the load does not throw; without it the test would pass silently in
        // that case.
        FAIL();
    } catch (const engine::AssetError& e) {
        EXPECT_STREQ(e.what(), "data/MaxHP.json: is of type AttributeKey, expected TagSO");
    }
    // A file asked for directly "cannot be read", while a reference to an absent one is reported
    // as "no data asset" at the referring field.
    EXPECT_EQ(assets.LoadError("data/Missing.json"), "data/Missing.json: cannot be read");
}

TEST(DataAssetLoadTest, ReadsEveryFieldOfTheFrameworkAssets) {
    TempAssets assets;
    assets.Write("data/MaxHP.json", kMaxHP);
    assets.Write("data/HP.json", kHP);
    // Present in the test's folder; the clip itself is decoded from the game's sounds.
    assets.Write("sounds/Sfx/merge.wav", "");
    // The display name is valid UTF-8 beyond ASCII and is accepted, unlike the stray 0xff byte in
    // the table of faults.
    assets.Write("data/evt.json",
                 R"({"assetType": "GameEventModel", "token": "OnPick", "displayName": "拾取"})");
    // One item that exercises enumerations, links to keys, nested records and null entries in both
    // lists of a trigger.
    assets.Write("data/item.json", R"({
        "assetType": "ItemModel", "token": "Gem", "maxStack": 5, "type": "Affix", "slot": "Hat",
        "levelUpItems": [{"key": "data/HP.json", "overlapType": "Multiply", "value": 2}],
        "attributeItems": [{"key": "data/MaxHP.json", "value": 1}],
        "gameTriggers": [{"name": "pick", "evt": "data/evt.json", "conditions": [null],
                          "actions": [{"kind": "PlaySound", "clip": "Sfx/merge"}, null]}]})");
    auto& item = assets.registry.Load<ItemModel>("data/item.json");
    EXPECT_EQ(item.maxStack, 5);
    EXPECT_EQ(item.type, ItemType::Affix);
    EXPECT_EQ(item.slot, EquipmentSlot::Hat);
    ASSERT_EQ(item.levelUpItems.size(), 1u);
    EXPECT_EQ(item.levelUpItems[0].key->key, "HP");
    EXPECT_EQ(item.levelUpItems[0].overlapType, AttributeValueType::Multiply);
    EXPECT_EQ(item.attributeItems[0].overlapType, AttributeValueType::None);  // the key's own rule
    ASSERT_EQ(item.gameTriggers.size(), 1u);
    const GameTrigger& trigger = *item.gameTriggers[0];
    EXPECT_EQ(trigger.evt->token, "OnPick");
    // A null entry keeps its place in the list, so the indexes in memory agree with those in the
    // file and in messages such as actions[1].
    ASSERT_EQ(trigger.conditions.size(), 1u);
    EXPECT_EQ(trigger.conditions[0], nullptr);  // an empty slot
    ASSERT_EQ(trigger.actions.size(), 2u);
    const auto& sound = dynamic_cast<const PlaySound&>(*trigger.actions[0]);
    ASSERT_NE(sound.clip, nullptr);
    // Loading the same name again gives the same clip object, which is why comparing the pointers
    // is enough.
    EXPECT_EQ(sound.clip, audio::AudioClip::Load("Sfx/merge"));
    EXPECT_EQ(trigger.actions[1], nullptr);
}

// A record of the shape that the gameplay data takes: an object template, an audio group and a
// table of weights.
class SpawnTableSO : public DataAsset {
public:
    // Borrowed: the template belongs to the engine's shared store, so the table must not free it.
    // It stays null when the field is absent.
    const engine::Template* prefabRoot = nullptr;
    AudioGroup agSpawn;
    std::vector<int> weights;
    // Each of the three fields may be left out, and the tests below write files with just one of
    // them. A faulty value ends the load with an error that names the field.
    void Read(const DataReader& reader) override {
        prefabRoot = reader.TemplateRef("prefabRoot");
        weights = reader.Ints("weights");
        // A null result means that the field is absent, and the group then keeps its default.
        // Where supplies the file and field that start the audio module's own error text.
        if (const nlohmann::json* group = reader.Json("agSpawn"))
            agSpawn = AudioGroup::FromJson(*group, reader.Where("agSpawn"));
    }
};

// An engine test: templates are checked against the registered component types.
class DataAccessorTest : public testsupport::GameTest {
protected:
    // The registration is shared by the whole process and outlives a single test, so TearDown
    // takes it back.
    void SetUp() override {
        GameTest::SetUp();
        KindRegistry<DataAsset>::Register<SpawnTableSO>("SpawnTableSO");
    }
    // Undoes SetUp in reverse order: first the extra kind, then the base fixture.
    void TearDown() override {
        KindRegistry<DataAsset>::Unregister("SpawnTableSO");
        GameTest::TearDown();
    }
    // A fixture member is built before SetUp and destroyed after TearDown, so tables it has loaded
    // are still alive when their kind is unregistered.
    TempAssets assets;
};

TEST_F(DataAccessorTest, ATemplateReferenceIsTheSharedTemplateOfThatPath) {
    // Nothing is written under templates/ in the temporary folder: templates come from the game's
    // assets even when the data file does not.
    assets.Write("data/a.json",
                 R"({"assetType": "SpawnTableSO", "prefabRoot": "templates/../templates/GameLocator.json"})");
    const auto& table = assets.registry.Load<SpawnTableSO>("data/a.json");
    EXPECT_EQ(table.prefabRoot, &engine::Template::Get("templates/GameLocator.json"));

    // The registry would otherwise still hold the table loaded above for this path. Clearing lets
    // the new text be read, and the reference `table` is not used after it.
    assets.registry.Clear();
    assets.Write("data/a.json", R"({"assetType": "SpawnTableSO", "prefabRoot": "templates/Nothing.json"})");
    const std::string message = assets.LoadError("data/a.json");
    // A search from the end limited to position 0 matches only at the start, so this checks the
    // prefix of the message.
    EXPECT_EQ(message.rfind("data/a.json: field 'prefabRoot': ", 0), 0u) << message;
    EXPECT_NE(message.find("templates/Nothing.json: cannot be read"), std::string::npos) << message;
    assets.Write("data/a.json", R"({"assetType": "SpawnTableSO", "prefabRoot": "../outside.json"})");
    // No second Clear is needed, as the failed load before this one has kept nothing.
    EXPECT_NE(
        assets.LoadError("data/a.json").find("field 'prefabRoot': '../outside.json' is not a path under"),
        std::string::npos);
}

TEST_F(DataAccessorTest, AnAudioGroupIsReadFromTheFieldsJsonByTheAudioModule) {
    assets.Write("data/a.json", R"({"assetType": "SpawnTableSO", "agSpawn": {"clips": ["Sfx/merge"]}})");
    const auto& table = assets.registry.Load<SpawnTableSO>("data/a.json");
    ASSERT_EQ(table.agSpawn.clips.size(), 1u);
    EXPECT_EQ(table.agSpawn.clips[0], audio::AudioClip::Load("Sfx/merge"));
    EXPECT_EQ(table.prefabRoot, nullptr);

    assets.registry.Clear();
    assets.Write("data/a.json", R"({"assetType": "SpawnTableSO", "agSpawn": 5})");
    // The reader contributes the file and field, the audio module the rest of the sentence.
    EXPECT_EQ(assets.LoadError("data/a.json"),
              "data/a.json: field 'agSpawn': an audio group is a list of sound paths or {\"clips\": [...]}");
}

TEST_F(DataAccessorTest, AWeightTableHoldsWholeNumbersOnly) {
    // Zero and negative weights are accepted; the reader checks the form and size of a number, not
    // its sense as a weight.
    assets.Write("data/a.json", R"({"assetType": "SpawnTableSO", "weights": [3, 0, -2]})");
    EXPECT_EQ(assets.registry.Load<SpawnTableSO>("data/a.json").weights, (std::vector<int>{3, 0, -2}));
    // The index names the faulty element: in [1, 2.5] it is weights[1]. A value that is no array
    // at all is reported without an index. 4294967296 is 2 to the power of 32 and would become 0
    // if cut to 32 bits; -2147483649 is one below the smallest int.
    const struct {
        const char* weights;
        const char* expected;
    } cases[] = {
        {"[1, 2.5]", "data/a.json: field 'weights[1]': expected a whole number"},
        {"[4294967296]", "data/a.json: field 'weights[0]': the number does not fit in 32 bits"},
        {"[-2147483649]", "data/a.json: field 'weights[0]': the number does not fit in 32 bits"},
        // The largest number JSON holds as a whole one; read as signed it would wrap to -1.
        {"[18446744073709551615]", "data/a.json: field 'weights[0]': the number does not fit in 32 bits"},
        {"7", "data/a.json: field 'weights': expected an array of whole numbers"},
    };
    for (auto& c : cases) {
        assets.registry.Clear();
        // The weights are spliced in as text, so the largest number reaches the parser exactly as
        // written.
        assets.Write("data/a.json",
                     std::string(R"({"assetType": "SpawnTableSO", "weights": )") + c.weights + "}");
        EXPECT_EQ(assets.LoadError("data/a.json"), c.expected) << c.weights;
    }
}

class LocatorFieldsTest : public testsupport::GameTest {
protected:
    // The error line of copying a locator-like template whose GameLocator and
    // AchievementManager carry the given extra fields.
    std::string CopyError(const nlohmann::json& locatorFields, const nlohmann::json& achievementFields) {
        // Starting from the shipped template leaves the given fields as the one difference from a
        // copy that works.
        nlohmann::json doc = nlohmann::json::parse(engine::Assets::ReadText("templates/GameLocator.json"));
        // Replaces whole fields and does not merge inside them, so publicAttributes has to be
        // given with all the keys it needs. An empty argument has no items and leaves the
        // component as shipped.
        for (auto& [k, v] : locatorFields.items())
            doc["components"][0][k] = v;
        for (auto& child : doc["children"]) {
            if (child["name"] == "AchievementManager") {
                for (auto& [k, v] : achievementFields.items())
                    child["components"][0][k] = v;
            }
        }
        // The path serves as a label for messages; no such file is read.
        auto source = engine::Template::FromJson(doc, "templates/Broken.json");
        // Starts after the template is built, so the lines captured are those of the copy itself.
        testsupport::LogCapture log;
        EXPECT_EQ(engine::Instantiate(*source), nullptr);
        // The two levels are added together: one fault may be logged at either level, but just
        // once.
        EXPECT_EQ(log.Count(engine::LogLevel::Error) + log.Count(engine::LogLevel::Exception), 1);
        // Calling back() on an empty list is undefined, so an empty capture gives "", and the
        // caller's search then fails.
        return log.Lines().empty() ? std::string() : log.Lines().back().text;
    }
};

TEST_F(LocatorFieldsTest, AKeyOrAchievementThatDoesNotExistFailsTheCopy) {
    const nlohmann::json keys = {{"Damage", "data/attributes/Damage.json"},
                                 {"MoveSpeed", "data/attributes/MoveSpeed.json"},
                                 {"MaxHP", "data/attributes/MaxHP.json"},
                                 {"HP", "data/attributes/HP.json"}};
    // A copy with one path changed, so that HP is the only key at fault.
    nlohmann::json missing = keys;
    missing["HP"] = "data/attributes/Health.json";
    std::string line = CopyError({{"publicAttributes", missing}}, {});
    EXPECT_NE(
        line.find("templates/Broken.json: component GameLocator, field 'publicAttributes.HP': no data asset "
                  "'data/attributes/Health.json'"),
        std::string::npos)
        << line;

    nlohmann::json incomplete = keys;
    // Here an absent key is a fault, unlike the optional fields of a data asset.
    incomplete.erase("MoveSpeed");
    line = CopyError({{"publicAttributes", incomplete}}, {});
    EXPECT_NE(line.find("field 'publicAttributes.MoveSpeed': missing"), std::string::npos) << line;

    // The first path exists and the second does not, so the index in the message has to be 1,
    // counted from zero.
    line =
        CopyError({}, {{"soes", {"data/achievements/ReachCave1.json", "data/achievements/ReachCave2.json"}}});
    EXPECT_NE(line.find("component AchievementManager, field 'soes[1]': no data asset "
                        "'data/achievements/ReachCave2.json'"),
              std::string::npos)
        << line;
    // After three failed copies no half-built locator may remain published.
    EXPECT_EQ(GameLocator::Instance(), nullptr);
}

}  // namespace
