/*
 * Builds GUI packages from JSON held in memory and checks the widgets that come out of them. The
 * fixture's Minimal document is the shared starting point: a test loads it with AddPackage,
 * creates the item "Panel" by name and then inspects children, controllers and transitions, while
 * the fault test spoils one value of it and expects the load to fail. Packages and registered
 * classes are global state reached through static calls, so a package must be added before an
 * object is created from it, and TearDown removes both between tests.
 */
#include <nlohmann/json.hpp>
#include <string>

#include "GuiTest.h"
#include "platform/gui/Package.h"
#include "platform/gui/TextField.h"

using nlohmann::json;

namespace {

class PackageTest : public guitest::GuiTest {
protected:
    // The widgets a test creates are locals of its body, so they are gone before this runs. The
    // registrations would outlive the test, and a leftover class for the cell item would change
    // what the next test builds. RemovePackage also runs after tests whose load was refused, so it
    // has to accept a name that is not registered.
    void TearDown() override {
        gui::Package::RemovePackage("Test");
        gui::ObjectFactory::Clear();
        GuiTest::TearDown();
    }
    // Parses a new document on every call, so a caller can change its copy without touching
    // another test's. The item "Panel" refers to the item "Cell" twice, as a child through "src"
    // and as the list's "item".
    static json Minimal() {
        return json::parse(R"({
          "name": "Test", "id": "pkg0001",
          "items": [
            {"id": "a1", "name": "Cell", "kind": "component", "size": [50, 40],
             "children": [{"kind": "loader", "name": "icon", "xy": [5, 5], "size": [40, 30]}]},
            {"id": "b2", "name": "Panel", "kind": "component", "size": [300, 200],
             "controllers": [{"name": "c", "pages": ["zero", "one"]}],
             "children": [
               {"kind": "text", "name": "label", "xy": [1, 2], "size": [100, 30], "text": "{v=1}", "vars": true},
               {"src": "Cell", "name": "cell", "xy": [10, 10], "gear": {"c": [1]},
                "gearXY": {"c": [[10, 10], [20, 30]]}},
               {"kind": "list", "name": "list", "item": "Cell", "numItems": 3, "columns": 2},
               {"kind": "component", "name": "inline", "children": [{"kind": "graph", "name": "g", "shape": "rect"}]}
             ],
             "transitions": [{"name": "t", "items": [
               {"target": "label", "type": "alpha", "time": 0, "duration": 1, "from": 0, "to": 1}]}]}
          ]})");
    }
};

// Follows one panel from loading to a finished transition. The order matters: the cell is first
// checked on page 0, and the later steps build on the page chosen before them.
TEST_F(PackageTest, ItemsAreBuiltWithChildrenControllersAndTransitions) {
    ASSERT_NE(gui::Package::AddPackage(Minimal(), "test.json"), nullptr);
    auto made = gui::Package::CreateObject("Test", "Panel");
    auto* panel = dynamic_cast<gui::Component*>(made.get());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->resourceUrl, "ui://pkg0001b2");
    EXPECT_EQ(panel->NumChildren(), 4);
    EXPECT_EQ(panel->GetChildAt(0)->Kind(), gui::ObjectKind::Text);
    auto* cell = panel->GetChild<gui::Component>("cell");
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->itemName, "Cell");
    EXPECT_EQ(cell->GetChildAt(0)->Kind(), gui::ObjectKind::Loader);
    EXPECT_EQ(panel->GetChild<gui::List>("list")->NumItems(), 3);
    // With two columns, index 2 is the first cell of the second row: x is 0 and y is one cell
    // height, 40.
    EXPECT_EQ(panel->GetChild<gui::List>("list")->GetChildAt(2)->Position(), gui::Vec2(0, 40));
    EXPECT_EQ(panel->GetChildAt(3)->Kind(), gui::ObjectKind::Component);

    // Pages switch visibility and positions.
    gui::Controller* c = panel->GetControllerAt(0);
    ASSERT_NE(c, nullptr);
    // The gear lists page 1 alone, so the cell is hidden while the controller is still on page 0.
    // Page 1 also moves it from (10, 10) to (20, 30).
    EXPECT_FALSE(cell->IsDisplayed());
    c->SetSelectedIndex(1);
    EXPECT_TRUE(cell->IsDisplayed());
    EXPECT_EQ(cell->Position(), gui::Vec2(20, 30));
    // The controller has two pages, so 7 is out of range and the selection has to stay at 1.
    c->SetSelectedIndex(7);
    EXPECT_EQ(c->SelectedIndex(), 1) << "a page that does not exist changes nothing";

    // The transition plays to its end and then calls back once.
    gui::Transition* t = panel->GetTransitionAt(0);
    ASSERT_NE(t, nullptr);
    int done = 0;
    t->Play([&] { ++done; });
    EXPECT_FLOAT_EQ(panel->GetChildAt(0)->Alpha(), 0);
    // Alpha runs from 0 to 1 in one second, so 0.5 seconds give 0.5. The next step reaches 1.1
    // seconds and ends the transition; the one after it shows that the callback does not fire
    // again.
    panel->Advance(0.5f);
    EXPECT_NEAR(panel->GetChildAt(0)->Alpha(), 0.5f, 1e-4);
    panel->Advance(0.6f);
    panel->Advance(0.6f);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(t->IsPlaying());
    EXPECT_FLOAT_EQ(panel->GetChildAt(0)->Alpha(), 1);
}

// One registration by item address must reach the three ways a cell comes to life: as a child of a
// panel, as a list item, and directly from its address.
TEST_F(PackageTest, RegisteredClassesAreUsedForTheirItemsEverywhere) {
    struct MyCell : gui::Component {
        gui::Loader* icon = nullptr;
        // Looks up the loader by index, which needs the children to exist already. The check on
        // icon below proves that this hook runs after they are built.
        void ConstructFromResource() override { icon = GetChildAt<gui::Loader>(0); }
    };
    ASSERT_NE(gui::Package::AddPackage(Minimal(), "test.json"), nullptr);
    // Registered before the panel is created, because the class is chosen when an object is built.
    gui::ObjectFactory::SetPackageItemExtension("ui://pkg0001a1", [] { return std::make_unique<MyCell>(); });
    auto made = gui::Package::CreateObject("Test", "Panel");
    auto* panel = dynamic_cast<gui::Component*>(made.get());
    auto* cell = dynamic_cast<MyCell*>(panel->GetChild("cell"));
    ASSERT_NE(cell, nullptr) << "a child instance";
    EXPECT_NE(cell->icon, nullptr);
    auto* list = panel->GetChild<gui::List>("list");
    EXPECT_NE(dynamic_cast<MyCell*>(list->GetChildAt(0)), nullptr) << "a list item";
    list->SetNumItems(4);
    EXPECT_NE(dynamic_cast<MyCell*>(list->GetChildAt(3)), nullptr) << "an item added later";
    EXPECT_NE(dynamic_cast<MyCell*>(gui::Package::CreateObjectFromUrl("ui://pkg0001a1").get()), nullptr);
}

// Each case changes one place of a valid document, so the single error logged can come from that
// change alone.
TEST_F(PackageTest, AuthoringFaultsFailTheLoadWithOneLineNamingThePlace) {
    struct Case {
        const char* pointer;  // where to change the minimal package
        json value;
        // The start of the message after the "test.json: " prefix; the log is searched for it, so
        // the rest of the line is free.
        const char* expected;
    };
    const Case cases[] = {
        {"/items/1/children/0/kind", "txt", "item 'Panel' child 0: unknown kind 'txt'"},
        {"/items/1/children/1/src", "Nope", "item 'Panel' child 1: names the item 'Nope'"},
        {"/items/1/children/0/color", "red", "item 'Panel' child 0: 'color' must be a colour"},
        {"/items/1/children/1/kind", "text",
         "item 'Panel' child 1: is a component (item 'Cell'), not a text"},
        {"/items/0/id", "", "item 'Cell': an item needs a 'name' and an 'id'"},
        {"/items/1/children/2/item", "Missing", "item 'Panel' child 2: the list's item 'Missing'"},
        {"/items/1/transitions/0/items/0/ease", "wobble",
         "item 'Panel' transition 't': unknown ease 'wobble'"},
        // Counts and indexes: a float beyond an int, a fraction, millions of list items.
        {"/items/1/controllers/0/selected", 1e39,
         "item 'Panel': 'selected' must be a whole number from -1 to 1000"},
        {"/items/1/children/2/columns", 1.5, "item 'Panel' child 2: 'columns' must be a whole number from 1"},
        {"/items/1/children/2/numItems", 3000000, "item 'Panel' child 2: 'numItems' must be a whole number"},
    };
    for (const Case& c : cases) {
        json doc = Minimal();
        // Assigning through a JSON pointer replaces a value or adds a missing key. "color", "ease"
        // and "selected" are not in the minimal document, so those cases add them.
        doc[json::json_pointer(c.pointer)] = c.value;
        // A new capture per case keeps the count of errors from adding up over the loop.
        testsupport::LogCapture log;
        EXPECT_EQ(gui::Package::AddPackage(doc, "test.json"), nullptr) << c.pointer;
        ASSERT_EQ(log.Count(engine::LogLevel::Error), 1) << c.pointer;
        EXPECT_TRUE(log.Contains(std::string("test.json: ") + c.expected)) << log.Lines()[0].text;
        // A refused load must leave nothing registered under the package's name, not even the
        // items that were valid.
        EXPECT_EQ(gui::Package::GetByName("Test"), nullptr);
    }
    testsupport::LogCapture log;
    EXPECT_EQ(gui::Package::AddPackage("ui/missing.json"), nullptr);
    EXPECT_TRUE(log.Contains("ui/missing.json"));
}

TEST_F(PackageTest, MissingPackageOrItemGivesNull) {
    // Starts before the first lookup, so the two errors counted at the end are the unknown package
    // and the unknown item; the successful load between them adds none.
    testsupport::LogCapture log;
    EXPECT_EQ(gui::Package::CreateObject("Nope", "Panel"), nullptr);
    ASSERT_NE(gui::Package::AddPackage(Minimal(), "test.json"), nullptr);
    EXPECT_EQ(gui::Package::CreateObject("Test", "Nope"), nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 2);
}

}  // namespace
