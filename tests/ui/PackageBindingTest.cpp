#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "UiTest.h"
#include "platform/engine/Assets.h"
#include "platform/gui/Package.h"
#include "support/gui/Offscreen.h"
#include "ui/UI_Bindings.h"

namespace {

using gui::ObjectKind;

// What a bound child must be: a kind of widget, or an instance of an item (a binding class).
struct Bound {
    // Counts within the list that the kind selects: controllers, transitions and children are
    // numbered apart. ResFloatText therefore uses index 0 three times, for a controller, a text
    // child and a transition, without a clash.
    int index;
    const char* kind;  // a widget kind, "controller", "transition", or an item name
};

struct ItemCase {
    const char* item;
    const char* url;
    ObjectKind kind;
    // Just the listed entries are checked. An index left out, such as child 1 of DialogPanel, is
    // not looked at.
    std::vector<Bound> bound;
};

// The bindings, as the game's design lists them.
const std::vector<ItemCase>& Items() {
    static const std::vector<ItemCase> items{
        {"BuyButton", "ui://rbgts20inp8y4q", ObjectKind::Button, {{1, "controller"}}},
        {"CaveInfoCom",
         "ui://rbgts20iktig4s",
         ObjectKind::Component,
         {{0, "controller"},
          {1, "text"},
          {2, "group"},
          {4, "progress"},
          {5, "progress"},
          {6, "group"},
          {8, "text"},
          {9, "text"}}},
        {"DialogPanel",
         "ui://rbgts20iauoo1k",
         ObjectKind::Component,
         {{0, "controller"}, {2, "text"}, {3, "text"}, {4, "button"}, {5, "button"}, {0, "transition"}}},
        {"EnhanceItemView",
         "ui://rbgts20i9j6i4z",
         ObjectKind::Button,
         {{2, "loader"}, {3, "text"}, {5, "text"}}},
        {"EnhancePanel",
         "ui://rbgts20i9j6i4y",
         ObjectKind::Component,
         {{1, "ResFloatText"},
          {4, "list"},
          {6, "button"},
          {7, "ResFloatText"},
          {9, "text"},
          {10, "button"},
          {11, "button"},
          {12, "loader"},
          {13, "text"}}},
        {"ExpBar", "ui://rbgts20iktig4u", ObjectKind::ProgressBar, {{3, "text"}, {4, "text"}}},
        {"GameMainPanel",
         "ui://rbgts20iks6c4b",
         ObjectKind::Component,
         {{0, "controller"},   {0, "BuyButton"},    {1, "ResFloatText"}, {2, "BuyButton"},
          {3, "ResFloatText"}, {4, "text"},         {5, "ExpBar"},       {6, "BuyButton"},
          {7, "ResFloatText"}, {8, "BuyButton"},    {9, "ResFloatText"}, {10, "text"},
          {11, "ExpBar"},      {12, "text"},        {13, "graph"},       {14, "graph"},
          {15, "graph"},       {16, "graph"},       {17, "graph"},       {18, "graph"},
          {20, "graph"},       {21, "group"},       {23, "text"},        {24, "graph"},
          {25, "group"},       {26, "text"},        {27, "text"},        {28, "text"},
          {30, "list"},        {32, "list"},        {35, "text"},        {36, "text"},
          {37, "button"},      {38, "button"},      {39, "button"},      {40, "button"},
          {41, "button"},      {42, "CaveInfoCom"}, {44, "component"}, {0, "transition"}}},
        {"GameTargetPanel",
         "ui://rbgts20ipoud59",
         ObjectKind::Component,
         {{0, "controller"},
          {2, "text"},
          {3, "text"},
          {4, "text"},
          {6, "button"},
          {7, "button"},
          {10, "button"},
          {11, "text"}}},
        {"HowToPlayPanel", "ui://rbgts20il14g5u", ObjectKind::Component, {{0, "component"}}},
        {"LabelPanel", "ui://rbgts20ibzkg41", ObjectKind::Component, {{1, "image"}, {2, "PanelTitle"}}},
        {"LoadingPanel", "ui://rbgts20ie3252d", ObjectKind::Component, {{1, "text"}, {2, "text"}}},
        {"NormalItemView", "ui://rbgts20iqkk34g", ObjectKind::Component, {{1, "loader"}}},
        {"PanelTitle", "ui://rbgts20ibzkg42", ObjectKind::Component, {{1, "text"}}},
        {"ResFloatText",
         "ui://rbgts20iyxwk4h",
         ObjectKind::Component,
         {{0, "controller"}, {0, "text"}, {1, "loader"}, {0, "transition"}}},
        {"SettingPanel",
         "ui://rbgts20il7n152",
         ObjectKind::Component,
         {{0, "graph"},
          {4, "slider"},
          {6, "slider"},
          {8, "slider"},
          {12, "richtext"},
          {14, "button"},
          {16, "button"}}},
        {"SingleTextTip", "ui://rbgts20iufg42i", ObjectKind::Component, {{1, "text"}, {0, "transition"}}},
        {"TipsPanel", "ui://rbgts20iufg42h", ObjectKind::Component, {{0, "graph"}}},
    };
    return items;
}

class PackageBindingTest : public uitest::UiTest {};

// Builds every item of the table, checks its bound children, and draws it to a PNG in the
// build folder (ui-items/) at the scale of a 405 x 720 window, for people to look at.
TEST_F(PackageBindingTest, EveryItemHasItsBoundChildrenAtTheirIndexAndKind) {
    // The loop checks what the table lists, so a row dropped by accident would pass unnoticed
    // without this count. Change the number together with the table.
    ASSERT_EQ(Items().size(), 17u);
    const auto out = testsupport::BuildDir() / "ui-items";
    std::filesystem::create_directories(out);
    // About 0.54, so a widget 80 units wide is drawn about 43 pixels wide.
    constexpr float Scale = 720.0f / 1334.0f;
    for (const ItemCase& c : Items()) {
        SCOPED_TRACE(c.item);
        const gui::PackageItem* item = gui::Package::GetItemByUrl(c.url);
        // ASSERT leaves the whole test here because the next lines read through the pointer; the
        // EXPECT checks report a mismatch and carry on with the other items.
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->name, c.item);
        EXPECT_EQ(item->kind, c.kind);
        std::unique_ptr<gui::Widget> built = gui::Package::CreateObject("Game", c.item);
        ASSERT_NE(built, nullptr);
        // A borrowed view of the object that built still owns. A widget that cannot hold children
        // stops the test here, before its children are asked for.
        auto* component = dynamic_cast<gui::Component*>(built.get());
        ASSERT_NE(component, nullptr);
        EXPECT_TRUE(UiBinding::TakeFaults().empty());
        for (const Bound& b : c.bound) {
            SCOPED_TRACE(std::to_string(b.index) + " " + b.kind);
            const std::string kind = b.kind;
            // Controllers and transitions are not widgets, so they have their own lookups and skip
            // the kind check below. For them it is enough that something exists at the index.
            if (kind == "controller") {
                EXPECT_NE(component->GetControllerAt(b.index), nullptr);
                continue;
            }
            if (kind == "transition") {
                EXPECT_NE(component->GetTransitionAt(b.index), nullptr);
                continue;
            }
            gui::Widget* child = component->GetChildAt(b.index);
            ASSERT_NE(child, nullptr);
            ObjectKind expected;
            // The word from the table is tried as a widget kind first; if it is not one, expected
            // stays unread and the word is taken as an item name. So {4, "text"} compares kinds,
            // while {42, "CaveInfoCom"} compares the child's itemName. KindIsA is used instead of
            // equality so that a more specific kind also satisfies the table.
            if (gui::ParseKind(kind, expected)) {
                EXPECT_TRUE(gui::KindIsA(child->Kind(), expected)) << gui::KindName(child->Kind());
            } else {
                EXPECT_EQ(child->itemName, kind) << "an instance of the item";
            }
        }
        // A picture of the item at its own size.
        const int w = static_cast<int>(built->Width() * Scale + 0.5f),
                  h = static_cast<int>(built->Height() * Scale + 0.5f);
        // Adding 0.5 before the cast rounds to the nearest pixel: 80 units give 43.18, which
        // becomes 43. The lower bound of 1 keeps an item with no width or height from asking for
        // an empty image.
        testsupport::Offscreen screen(std::max(w, 1), std::max(h, 1));
        screen.Clear(40, 34, 30);
        auto window = std::make_unique<gui::Window>();
        // The window wants a unique_ptr to a Component, which a Widget pointer does not convert
        // to, so ownership is released and cast; the dynamic_cast above has proved the type. After
        // this line built is null, which is why the size was read earlier.
        window->SetContentPane(
            std::unique_ptr<gui::Component>(static_cast<gui::Component*>(built.release())));
        gui::Window& shown = gui::Stage::Instance().ShowWindow(std::move(window));
        // The output area and the scale shrink by the same factor, so the layout keeps its design
        // coordinates while the pixels match the image size computed above.
        gui::Stage::Instance().SetOutput(
            {0, 0, gui::Stage::DesignWidth * Scale, gui::Stage::DesignHeight * Scale}, Scale);
        gui::Stage::Instance().Draw(screen.Renderer());
        EXPECT_TRUE(screen.SavePng(out / (std::string(c.item) + ".png")));
        shown.Dispose();
        gui::Stage::Instance().Update(0);
        // The stage outlives this loop, so a scale left behind would reach the next item and later
        // tests. No ASSERT stands between the two SetOutput calls, so a failed SavePng still gets
        // here.
        gui::Stage::Instance().SetOutput({0, 0, gui::Stage::DesignWidth, gui::Stage::DesignHeight}, 1);
    }
}

// The buttons and sliders inside a widget that a player can touch.
void CollectTouchTargets(gui::Widget& w, std::vector<gui::Widget*>& out) {
    // An untouchable widget ends the walk for its whole subtree, so a button inside it is not held
    // to the size rule.
    if (!w.Touchable()) return;
    // The walk goes on below a match, so a button nested in another button is collected as well.
    // The pointers are borrowed and last as long as the tree they came from.
    if (w.Kind() == gui::ObjectKind::Button || w.Kind() == gui::ObjectKind::Slider) out.push_back(&w);
    if (auto* c = dynamic_cast<gui::Component*>(&w)) {
        for (int i = 0; i < c->NumChildren(); ++i)
            CollectTouchTargets(*c->GetChildAt(i), out);
    }
}

TEST_F(PackageBindingTest, EveryButtonAndSliderIsATouchTargetOfEightyUnits) {
    for (const ItemCase& c : Items()) {
        std::unique_ptr<gui::Widget> built = gui::Package::CreateObject("Game", c.item);
        ASSERT_NE(built, nullptr) << c.item;
        std::vector<gui::Widget*> targets;
        CollectTouchTargets(*built, targets);
        // Sizes are in layout units, before window scaling. An item without buttons or sliders
        // gives an empty list and passes.
        for (const gui::Widget* t : targets) {
            EXPECT_GE(t->Width(), 80) << c.item << "/" << t->name;
            EXPECT_GE(t->Height(), 80) << c.item << "/" << t->name;
        }
    }
}

// The texts inside a widget, shown or not.
void CollectTexts(gui::Widget& w, std::vector<gui::TextField*>& out) {
    // Unlike CollectTouchTargets this asks nothing about visibility or touch, so a text on a
    // controller page that is not selected is measured too.
    if (auto* t = dynamic_cast<gui::TextField*>(&w)) out.push_back(t);
    if (auto* c = dynamic_cast<gui::Component*>(&w)) {
        for (int i = 0; i < c->NumChildren(); ++i)
            CollectTexts(*c->GetChildAt(i), out);
    }
}

// In a window of 405 x 720 a layout unit is 0.54 pixels: 24 units make letters of 13 pixels,
// the least that still reads on a phone.
TEST_F(PackageBindingTest, EveryTextReadsAtTheSmallestWindow) {
    for (const ItemCase& c : Items()) {
        std::unique_ptr<gui::Widget> built = gui::Package::CreateObject("Game", c.item);
        ASSERT_NE(built, nullptr) << c.item;
        std::vector<gui::TextField*> texts;
        CollectTexts(*built, texts);
        // 24 units give 12.95 pixels and pass the limit of 12.9; 23 units give 12.41 and fail.
        for (const gui::TextField* t : texts)
            EXPECT_GE(t->fontSize * 720.0f / 1334.0f, 12.9f) << c.item << "/" << t->name;
    }
}

// A copy of the real package with one change, loaded from a file of the test.
class BrokenPackageTest : public PackageBindingTest {
protected:
    // Takes the change as a function, so each test states just its own damage; the shipped file is
    // read and stays as it was.
    std::string Write(const std::function<void(nlohmann::json&)>& change) {
        std::ifstream in(engine::Assets::Path(GameBinder::PackageFile));
        nlohmann::json doc = nlohmann::json::parse(in);
        change(doc);
        const auto file = dir.Path() / "Game.json";
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before its path is returned.
        std::ofstream(file) << doc.dump();
        return file.string();
    }
    // Returns a reference into doc, so edits made through it land in the document that Write
    // saves.
    static nlohmann::json& ItemNamed(nlohmann::json& doc, const std::string& name) {
        for (auto& item : doc["items"]) {
            if (item["name"] == name) return item;
        }
        // A misspelled name must stop the test: returning without a change would leave the package
        // valid and the failure hard to explain.
        throw std::runtime_error("no item " + name);
    }
    // Belongs to the fixture, so the written file exists for the whole test and not just during
    // Write.
    testsupport::TempDir dir;
};

TEST_F(BrokenPackageTest, AMissingItemFailsTheLoadWithOneMessageNamingIt) {
    const std::string file = Write([](nlohmann::json& doc) {
        auto& items = doc["items"];
        for (auto it = items.begin(); it != items.end(); ++it) {
            if ((*it)["name"] == "DialogPanel") {
                // Erasing invalidates the iterator, so the loop has to stop at once.
                items.erase(it);
                break;
            }
        }
    });
    // Started after the file is written, so the count below covers the load alone.
    testsupport::LogCapture log;
    EXPECT_FALSE(GameBinder::AddPackage(file));
    // Must be an ASSERT, since the messages below read Lines()[0].
    ASSERT_EQ(log.Count(engine::LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(file)) << log.Lines()[0].text;
    EXPECT_TRUE(log.Contains("ui://rbgts20iauoo1k is missing")) << log.Lines()[0].text;
    EXPECT_EQ(gui::Package::GetByName("Game"), nullptr) << "a package that does not fit is not kept";
    EXPECT_EQ(UI_DialogPanel::CreateInstance(), nullptr);
}

TEST_F(BrokenPackageTest, AChildOfTheWrongKindFailsTheLoadWithOneMessageNamingItemAndIndex) {
    const std::string file = Write([](nlohmann::json& doc) {
        auto& child = ItemNamed(doc, "DialogPanel")["children"][4];  // the submit button
        // Replaces the whole child object, so nothing of the button's other fields remains. The
        // place in the list and the name stay valid, leaving the kind as the thing to be noticed
        // at index 4.
        child = {{"kind", "text"}, {"name", "btnSubmit"}, {"text", "确定"}};
    });
    testsupport::LogCapture log;
    EXPECT_FALSE(GameBinder::AddPackage(file));
    ASSERT_EQ(log.Count(engine::LogLevel::Error), 1);
    const std::string& line = log.Lines()[0].text;
    EXPECT_NE(line.find("item 'DialogPanel' (ui://rbgts20iauoo1k) child 4: expected button, found text"),
              std::string::npos)
        << line;
    EXPECT_NE(line.find(file), std::string::npos);
}

}  // namespace
