#include <gtest/gtest.h>

#include <limits>

#include "platform/engine/Application.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Template.h"
#include "support/TestSupport.h"

using engine::Engine;
using engine::SceneObject;

namespace {

// A component with authored fields, one of them a reference to another object of the copy.
class Authored : public engine::Component {
public:
    void Read(const engine::FieldReader& fields) override {
        speed = fields.Float("speed", 1);
        count = fields.Int("count");
        label = fields.String("label");
        hasNote = fields.Has("note");  // asked for, never read
        partner = fields.ObjectRef("partner");
        offset = fields.Vector2("offset");
        partnerSeenInAwake = false;
    }
    void Awake() override { partnerSeenInAwake = partner != nullptr; }
    float speed = 0;
    int count = 0;
    std::string label;
    bool hasNote = false;
    SceneObject* partner = nullptr;
    engine::Vec2 offset;
    bool partnerSeenInAwake = false;
};

// A component without authored fields.
class Plain : public engine::Component {};

// A component that takes a raw field as a text without asking what it holds.
class TakesRawText : public engine::Component {
public:
    void Read(const engine::FieldReader& fields) override {
        // The conversion throws the JSON library's own type error if the field holds, say, the
        // number 5. The caller has to turn that into an asset error naming the component.
        if (const nlohmann::json* raw = fields.Raw("text")) text = raw->get<std::string>();
    }
    std::string text;
};

// A component whose creation finds its content unusable, as a data-driven component may.
class RefusesInAwake : public engine::Component {
public:
    // Thrown when the copy's objects already exist, so whoever makes the copy has to take them
    // down again.
    void Awake() override { throw engine::AssetError("data/broken.json: not what the copy needs"); }
};

// Asset files written into a temporary assets folder.
class TemplateTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::ComponentRegistry::Register<Authored>("Authored");
        engine::ComponentRegistry::Register<RefusesInAwake>("RefusesInAwake");
        engine::ComponentRegistry::Register<Plain>("Plain");
        engine::ComponentRegistry::Register<TakesRawText>("TakesRawText");
    }
    void Write(const std::string& relative, const std::string& text) { assets.Write(relative, text); }
    testsupport::AssetsFolder assets;
};

TEST_F(TemplateTest, CopyReadsFieldsAndResolvesReferencesBeforeCreation) {
    Write("templates/pair.json", R"({"name": "Pair", "position": [1, 2],
        "components": [{"type": "Authored", "speed": 3.5, "label": "hi", "partner": {"ref": "Left/Inner"}}],
        "children": [{"name": "Left", "children": [{"name": "Inner"}]}]})");
    SceneObject* root = engine::Instantiate(engine::Template::Get("templates/pair.json"));
    ASSERT_NE(root, nullptr);
    auto* a = root->GetComponent<Authored>();
    ASSERT_NE(a, nullptr);
    EXPECT_FLOAT_EQ(a->speed, 3.5f);
    EXPECT_EQ(a->label, "hi");
    // The reference is a path from the root of the copy, so it leads to the same object as Find on
    // that root.
    EXPECT_EQ(a->partner, root->Find("Left/Inner"));
    EXPECT_TRUE(a->partnerSeenInAwake);
    EXPECT_FLOAT_EQ(root->Position().y, 2);

    // Both copies contain an object at this path, so a reference looked up among all objects could
    // lead into the wrong copy.
    SceneObject* second = engine::Instantiate(engine::Template::Get("templates/pair.json"));
    EXPECT_EQ(second->GetComponent<Authored>()->partner, second->Find("Left/Inner"))
        << "each copy has its own";
}

// `text` is the whole content of the file, and `problem` is a part that the log line must contain.
struct BadTemplate {
    const char* name;
    const char* text;
    const char* problem;
};

// Adds the parameter through the interface class, because TemplateTest already brings in the test
// base class.
class BadTemplateTest : public TemplateTest, public ::testing::WithParamInterface<BadTemplate> {};

TEST_P(BadTemplateTest, FaultIsOneLogLineNamingFileAndProblemAndLeavesNothing) {
    testsupport::LogCapture log;
    Write("templates/bad.json", GetParam().text);
    SceneObject* copy = nullptr;
    // A fault may come out as a thrown AssetError or as a null copy with its line already logged.
    // Logging the thrown kind here makes both end with exactly one error line.
    try {
        copy = engine::Instantiate(engine::Template::Get("templates/bad.json"));
    } catch (const engine::AssetError& e) {
        engine::Log::Error(e.what());  // as the scene loader reports it
    }
    EXPECT_EQ(copy, nullptr);
    ASSERT_EQ(log.Count(engine::LogLevel::Error), 1);
    EXPECT_NE(log.Lines()[0].text.find("bad.json"), std::string::npos) << log.Lines()[0].text;
    EXPECT_NE(log.Lines()[0].text.find(GetParam().problem), std::string::npos) << log.Lines()[0].text;
    // Lets a frame pass so that objects marked for removal are really gone before the list is
    // checked.
    Frames(1);
    EXPECT_TRUE(Engine::Instance().Objects().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Faults, BadTemplateTest,
    ::testing::Values(
        BadTemplate{"InvalidJson", "{\"name\": ", "invalid JSON"},
        // The JSON library throws these as another kind of exception than a syntax error.
        BadTemplate{"NumberBeyondADouble", R"({"name": "A", "position": [0, 1e999]})",
                    "invalid JSON: [json.exception.out_of_range.406] number overflow parsing '1e999'"},
        BadTemplate{"FieldNumberBeyondADouble", R"({"components": [{"type": "Authored", "speed": -1e999}]})",
                    "number overflow"},
        BadTemplate{"RawFieldTakenAsTheWrongKind", R"({"components": [{"type": "TakesRawText", "text": 5}]})",
                    "component TakesRawText on 'Object': [json.exception.type_error.302]"},
        BadTemplate{"UnknownType", R"({"components": [{"type": "NoSuchThing"}]})", "NoSuchThing"},
        BadTemplate{"WrongFieldKind", R"({"components": [{"type": "Authored", "speed": "fast"}]})", "speed"},
        BadTemplate{"DanglingReference",
                    R"({"components": [{"type": "Authored", "partner": {"ref": "Nobody"}}]})", "Nobody"},
        // A field that the component never asks for is a misspelling, not a default.
        BadTemplate{"MisspeltField", R"({"components": [{"type": "Authored", "sped": 2}]})",
                    "component Authored on 'Object', field 'sped': unknown field"},
        BadTemplate{
            "FieldOfAComponentWithoutFields",
            R"({"name": "A", "children": [{"name": "B", "components": [{"type": "Plain", "speed": 1}]}]})",
            "component Plain on 'B', field 'speed': unknown field"},
        BadTemplate{"FractionForAWholeNumber", R"({"components": [{"type": "Authored", "count": 2.5}]})",
                    "field 'count': expected a whole number"},
        BadTemplate{"WholeNumberAbove32Bits",
                    R"({"components": [{"type": "Authored", "count": 2147483648}]})",
                    "field 'count': the number does not fit in 32 bits"},
        BadTemplate{"WholeNumberBelow32Bits",
                    R"({"components": [{"type": "Authored", "count": -2147483649}]})",
                    "field 'count': the number does not fit in 32 bits"},
        BadTemplate{"LargestUnsignedNumber",
                    R"({"components": [{"type": "Authored", "count": 18446744073709551615}]})",
                    "field 'count': the number does not fit in 32 bits"},
        BadTemplate{"NumberBeyondTheFloatRange", R"({"components": [{"type": "Authored", "speed": 1e39}]})",
                    "field 'speed': the number lies beyond the range of a float"},
        BadTemplate{"VectorFieldOfOneNumber",
                    R"({"name": "A", "components": [{"type": "Authored", "offset": [1]}]})",
                    "component Authored on 'A', field 'offset': expected an array of two or three numbers"},
        BadTemplate{"VectorFieldBeyondTheFloatRange",
                    R"({"components": [{"type": "Authored", "offset": [0, 1e39]}]})",
                    "field 'offset': the number lies beyond the range of a float"},
        BadTemplate{"PositionBeyondTheFloatRange", R"({"name": "A", "position": [0, -1e39]})",
                    "root 'A'.position: the number lies beyond the range of a float"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(TemplateTest, NumbersAtTheEdgesOfTheirTypesAndFieldsOnlyAskedForAreRead) {
    // The "objects" list gives the template two roots, which is why the copy is made with
    // InstantiateAll.
    Write("templates/edges.json", R"({"objects": [
        {"name": "Low", "components": [{"type": "Authored", "count": -2147483648, "speed": -3.4e38,
                                        "note": "kept for the designers"}]},
        {"name": "High", "components": [{"type": "Authored", "count": 2147483647, "speed": 1e-50},
                                        {"type": "Plain"}]}]})");
    testsupport::LogCapture log;
    const auto roots = engine::InstantiateAll(engine::Template::Get("templates/edges.json"));
    ASSERT_EQ(roots.size(), 2u);
    const auto* low = roots[0]->GetComponent<Authored>();
    const auto* high = roots[1]->GetComponent<Authored>();
    // Written as a subtraction because 2147483648 does not fit an int, so negating that literal
    // would not give an int expression.
    EXPECT_EQ(low->count, -2147483647 - 1);
    EXPECT_FLOAT_EQ(low->speed, -3.4e38f);
    EXPECT_TRUE(low->hasNote);
    EXPECT_EQ(high->count, 2147483647);
    EXPECT_EQ(high->speed, 0.0f) << "a number too small for a float is read as 0";
    // The "note" field was only asked for with Has, and that is enough for it not to be reported
    // as unknown.
    EXPECT_TRUE(log.Lines().empty());
}

// Numbers that JSON text cannot hold reach the reader from documents built in code.
TEST_F(TemplateTest, ANonFiniteNumberFailsTheCopy) {
    // The outer braces of the "components" value make an array with one object in it. With one
    // pair fewer it would be the object itself, and the index 0 below would not fit.
    nlohmann::json document = {{"name", "A"}, {"components", {{{"type", "Authored"}}}}};
    document["components"][0]["speed"] = std::numeric_limits<double>::infinity();
    // The second argument takes the place of a file name at the start of error messages.
    const auto source = engine::Template::FromJson(document, "built.json");
    try {
        // InstantiateAll lets the error out to its caller, whereas the Instantiate call in the
        // next test logs it and returns null.
        engine::InstantiateAll(*source);
        ADD_FAILURE() << "the copy was made";
    } catch (const engine::AssetError& e) {
        EXPECT_STREQ(
            e.what(),
            "built.json: component Authored on 'A', field 'speed': the number lies beyond the range of "
            "a float");
    }
}

TEST_F(TemplateTest, CopyRefusedByACreationCallbackIsRemovedWhole) {
    Write("templates/refused.json", R"({"name": "Refused", "components": [{"type": "Authored"}],
        "children": [{"name": "Child", "components": [{"type": "RefusesInAwake"}]}]})");
    testsupport::LogCapture log;
    // The root and its Authored component are sound; the child's Awake is what fails, and the
    // whole copy has to go with it.
    EXPECT_EQ(engine::Instantiate(engine::Template::Get("templates/refused.json")), nullptr);
    ASSERT_EQ(log.Count(engine::LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("data/broken.json"));
    // Checked before any frame has run: even if the objects still wait for removal, a search must
    // not return them.
    EXPECT_EQ(engine::FindObjectOfType<Authored>(), nullptr) << "no half-made copy is found";
    Frames(1);
    EXPECT_TRUE(Engine::Instance().Objects().empty());
}

TEST_F(TemplateTest, SceneLoadAdvancesOverFramesAndKeepsMarkedObjects) {
    Write("scenes/A.json", R"({"objects": [{"name": "fromA"}]})");
    Write("scenes/B.json", R"({"objects": [{"name": "fromB", "components": [{"type": "Authored",
        "partner": {"ref": "other"}}]}, {"name": "other"}]})");
    ASSERT_TRUE(engine::SceneManager::LoadScene("A"));
    // Created after scene A was loaded, and marked, so the next load has one object to remove and
    // one to keep.
    SceneObject& kept = Engine::Instance().CreateObject("kept");
    kept.SetKeepAcrossLoads(true);

    auto op = engine::SceneManager::LoadSceneAsync("B");
    std::vector<float> progress;
    // The limit of ten frames makes a load that does not finish fail at the check below instead of
    // hanging the test.
    for (int i = 0; i < 10 && !op->isDone; ++i) {
        Frames(1);
        progress.push_back(op->progress);
    }
    ASSERT_TRUE(op->isDone);
    EXPECT_GT(progress.size(), 2u) << "progress advances over several frames";
    // Equal neighbours pass, so progress may stand still for a frame but must not go back.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_FLOAT_EQ(progress.back(), 1.0f);
    EXPECT_EQ(Engine::Instance().FindObject("fromA"), nullptr);
    EXPECT_NE(Engine::Instance().FindObject("fromB"), nullptr);
    // "other" comes after "fromB" in the file, so references can be resolved only once all the
    // objects of the scene exist.
    EXPECT_EQ(Engine::Instance().FindObject("fromB")->GetComponent<Authored>()->partner,
              Engine::Instance().FindObject("other"));
    // The same address shows that the object itself stayed and was not made anew.
    EXPECT_EQ(Engine::Instance().FindObject("kept"), &kept);
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "B");
}

TEST_F(TemplateTest, LaterLoadSupersedesOneStillRunning) {
    Write("scenes/A.json", R"({"objects": [{"name": "fromA"}]})");
    Write("scenes/B.json", R"({"objects": [{"name": "fromB"}]})");
    auto first = engine::SceneManager::LoadSceneAsync("A");
    // One frame sets the first load going without finishing it.
    Frames(1);
    auto second = engine::SceneManager::LoadSceneAsync("B");
    Frames(5);
    EXPECT_TRUE(first->superseded);
    // A superseded load does not report itself done, so code waiting only for isDone would wait
    // forever; it has to look at `superseded` too.
    EXPECT_FALSE(first->isDone);
    EXPECT_TRUE(second->isDone);
    EXPECT_EQ(Engine::Instance().FindObject("fromA"), nullptr);
    EXPECT_NE(Engine::Instance().FindObject("fromB"), nullptr);
}

TEST_F(TemplateTest, UnreadableSceneFailsTheLoadWithOneLine) {
    testsupport::LogCapture log;
    auto op = engine::SceneManager::LoadSceneAsync("Missing");
    Frames(2);
    EXPECT_TRUE(op->failed);
    // A scene that cannot be read also asks the application to quit, besides marking the operation
    // as failed.
    EXPECT_TRUE(engine::Application::IsQuitRequested());
    ASSERT_EQ(log.Count(engine::LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("Missing.json"));
}

}  // namespace
