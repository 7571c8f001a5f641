#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Template.h"
#include "support/TestSupport.h"

using engine::Engine;
using engine::Handle;
using engine::SceneObject;

namespace {

// A component whose callbacks run whatever the test gives them, and which notes each callback
// in a journal shared by the test.
class Scripted : public engine::Component {
public:
    // Components made from the scene and template files get no journal; tests read their `updates`
    // counter instead.
    Scripted() = default;
    Scripted(std::vector<std::string>* journalTo, std::string name)
        : journal(journalTo), label(std::move(name)) {}
    void Awake() override { Note("awake"); }
    void Start() override { Note("start"); }
    void Update() override {
        Note("update");
        Run(onUpdate);
    }
    void OnDestroy() override {
        Note("destroy");
        Run(onDestroy);
    }
    std::function<void(Scripted&)> onUpdate, onDestroy;
    int updates = 0;

private:
    void Note(const char* what) {
        // Counted before the journal is looked at, so components without one are counted too.
        if (std::string(what) == "update") ++updates;
        if (journal) journal->push_back(label + ":" + what);
    }
    // The action may remove this component (a scene load), so it runs from a copy and nothing
    // touches a member after it.
    void Run(const std::function<void(Scripted&)>& action) {
        if (!action) return;
        // The copy also lets an action clear its own slot while it runs, as `self.onUpdate =
        // nullptr` does below, without destroying the function being executed.
        const auto copy = action;
        copy(*this);
    }
    std::vector<std::string>* journal = nullptr;
    std::string label;
};

class LifetimeTest : public testsupport::EngineTest {
protected:
    // The component's Awake has already run when this returns, so "name:awake" is in the journal
    // by then.
    Scripted& Make(const std::string& name, SceneObject* parent = nullptr) {
        SceneObject& object = Engine::Instance().CreateObject(name, parent);
        return object.AddComponent<Scripted>(&journal, name);
    }
    // Entries have the form "label:callback", for example "linked:destroy".
    int Count(const std::string& entry) const {
        return static_cast<int>(std::count(journal.begin(), journal.end(), entry));
    }
    // Outlives the objects, which still write to it when the fixture empties the engine.
    std::vector<std::string> journal;
};

TEST_F(LifetimeTest, ObjectDestroyedInsideOnDestroyGetsItsCallbackAndLeavesItsParent) {
    SceneObject& parent = Engine::Instance().CreateObject("parent");
    Make("linked", &parent);
    Scripted& owner = Make("owner");
    // Marks another object while the engine is already carrying out the removals of this frame.
    // The single frame run below has to finish both.
    owner.onDestroy = [](Scripted&) { engine::Destroy(*Engine::Instance().FindObject("linked")); };
    // A handle can still be asked after the object is gone, which a plain pointer could not.
    Handle<SceneObject> linked(Engine::Instance().FindObject("linked"));

    engine::Destroy(owner.Owner());
    Frames(1);
    EXPECT_EQ(Count("linked:destroy"), 1) << "a chained destruction still runs OnDestroy";
    EXPECT_TRUE(linked.IsDestroyed());
    EXPECT_TRUE(parent.Children().empty()) << "the parent must not keep a pointer to a removed child";
}

TEST_F(LifetimeTest, OnDestroyMayCreateObjects) {
    // Enough new objects to move the engine's object list while it is being walked.
    auto spawnMany = [](Scripted&) {
        // Two callbacks run this, one for a lone component and one for a whole object, so 400
        // objects appear during a single round of removals.
        for (int i = 0; i < 200; ++i)
            Engine::Instance().CreateObject("spawned");
    };
    SceneObject& host = Engine::Instance().CreateObject("host");
    Scripted& alone = host.AddComponent<Scripted>(&journal, "alone");
    alone.onDestroy = spawnMany;
    Make("whole").onDestroy = spawnMany;
    for (int i = 0; i < 50; ++i)
        Engine::Instance().CreateObject("filler");

    engine::Destroy(alone);  // a component removed from an object that stays
    engine::Destroy(*Engine::Instance().FindObject("whole"));
    Frames(1);
    EXPECT_EQ(Count("alone:destroy"), 1);
    EXPECT_EQ(Count("whole:destroy"), 1);
    EXPECT_EQ(host.GetComponent<Scripted>(), nullptr);
    // The host, the 50 fillers and twice 200 spawned objects remain, 451 in all. The object
    // "whole" is gone, and objects made without a tag are found under "Untagged".
    EXPECT_EQ(Engine::Instance().FindObjectsWithTag("Untagged").size(), 1u + 50u + 400u);
}

TEST_F(LifetimeTest, ComponentAddedInsideOnDestroyGetsItsOwnCallback) {
    Scripted& dying = Make("dying");
    // The new component lands on an object that is already being taken apart. It still has to get
    // both its creation and its destruction callback within the same frame.
    dying.onDestroy = [this](Scripted& self) { self.Owner().AddComponent<Scripted>(&journal, "late"); };
    engine::Destroy(dying.Owner());
    Frames(1);
    EXPECT_EQ(Count("late:awake"), 1);
    EXPECT_EQ(Count("late:destroy"), 1);
}

TEST_F(LifetimeTest, ChildAddedToAnObjectBeingDestroyedGoesWithIt) {
    SceneObject& parent = Engine::Instance().CreateObject("parent");
    engine::Destroy(parent);
    // Made in the same frame, after the Destroy call (a copy placed under a dying object).
    Scripted& late = Make("late", &parent);
    SceneObject& moved = Engine::Instance().CreateObject("moved");
    moved.SetParent(&parent);
    // The moved object has no component to write to the journal, so only its handle can show that
    // it went.
    Handle<SceneObject> lateHandle(&late.Owner()), movedHandle(&moved);
    Frames(1);
    EXPECT_TRUE(lateHandle.IsDestroyed());
    EXPECT_TRUE(movedHandle.IsDestroyed());
    EXPECT_EQ(Count("late:destroy"), 1);
    // Neither way of joining the dying parent, creation under it or SetParent, may leave an object
    // behind.
    EXPECT_TRUE(Engine::Instance().Objects().empty());
}

TEST_F(LifetimeTest, ComponentDestroyedAloneAndWithItsObjectGetsOneCallback) {
    Scripted& component = Make("o");
    engine::Destroy(component);
    // Destroy only marks, so the component is still there to be asked for its owner. The component
    // is now due for removal twice, on its own and with its object, and must be told once.
    engine::Destroy(component.Owner());
    Frames(1);
    EXPECT_EQ(Count("o:destroy"), 1);
}

// The end of the frame goes by the scene's order, whatever the order of the Destroy calls:
// the callbacks run in the order the objects were made, and what stays keeps its order.
TEST_F(LifetimeTest, RemovalsFollowTheOrderTheObjectsWereMadeIn) {
    std::vector<Scripted*> made;
    for (const char* name : {"a", "b", "c", "d", "e"})
        made.push_back(&Make(name));
    Scripted& extra = made[3]->Owner().AddComponent<Scripted>(&journal, "d2");
    engine::Destroy(made[4]->Owner());
    engine::Destroy(extra);
    engine::Destroy(made[1]->Owner());
    engine::Destroy(made[4]->Owner());  // twice
    Engine::Instance().FlushDestroyed();
    const std::vector<std::string> destroyed(journal.end() - 3, journal.end());
    EXPECT_EQ(destroyed, (std::vector<std::string>{"b:destroy", "d2:destroy", "e:destroy"}));
    std::vector<std::string> left;
    for (const SceneObject* o : Engine::Instance().Objects())
        left.push_back(o->name + ":" + std::to_string(o->Components().size()));
    EXPECT_EQ(left, (std::vector<std::string>{"a:1", "c:1", "d:1"}));
    // An object destroyed inside a callback of a later one goes in the same flush.
    made[2]->onDestroy = [&](Scripted&) { engine::Destroy(made[0]->Owner()); };
    engine::Destroy(made[2]->Owner());
    Engine::Instance().FlushDestroyed();
    EXPECT_EQ(journal.back(), "a:destroy");
    left.clear();
    for (const SceneObject* o : Engine::Instance().Objects())
        left.push_back(o->name);
    EXPECT_EQ(left, std::vector<std::string>{"d"});
}

TEST_F(LifetimeTest, ObjectsMadeDuringUpdateStartAndUpdateFromTheNextFrame) {
    Scripted& maker = Make("maker");
    maker.onUpdate = [this](Scripted& self) {
        Make("made");
        // Adding to the maker's own object makes its component list grow during that object's
        // update.
        self.Owner().AddComponent<Scripted>(&journal, "added");
        // Makes the action run once; otherwise the second frame would create another pair.
        self.onUpdate = nullptr;
    };
    Frames(1);
    EXPECT_EQ(Count("made:awake"), 1) << "creation runs at once";
    EXPECT_EQ(Count("made:update"), 0);
    EXPECT_EQ(Count("added:update"), 0);
    Frames(1);
    EXPECT_EQ(Count("made:start"), 1);
    EXPECT_EQ(Count("made:update"), 1);
    EXPECT_EQ(Count("added:update"), 1);
}

TEST_F(LifetimeTest, DestroyedDuringUpdateGetsNoFurtherCallbacks) {
    Scripted& first = Make("first");
    Handle<SceneObject> second(&Make("second").Owner());
    first.onUpdate = [second](Scripted&) {
        // In the second frame the target is already gone, and the handle then tests false instead
        // of giving a dangling object.
        if (second) engine::Destroy(*second);
    };
    Frames(2);
    EXPECT_EQ(Count("second:update"), 0) << "the later object is already marked when its turn comes";
    EXPECT_EQ(Count("second:destroy"), 1);
}

// Scenes written into a temporary assets folder.
class SceneLifetimeTest : public LifetimeTest {
protected:
    void SetUp() override {
        LifetimeTest::SetUp();
        // The files written below name this type, so it is registered before any of them is
        // loaded.
        engine::ComponentRegistry::Register<Scripted>("Scripted");
        assets.Write("scenes/Next.json",
                     R"({"objects": [{"name": "fromNext", "components": [{"type": "Scripted"}]}]})");
        assets.Write("templates/Spawn.json", R"({"name": "spawn", "components": [{"type": "Scripted"}]})");
    }
    testsupport::AssetsFolder assets;
};

TEST_F(SceneLifetimeTest, SceneLoadedFromInsideAnUpdateReplacesTheSceneSafely) {
    // The loader itself belongs to the scene that goes; others are updated after it.
    Scripted& loader = Make("loader");
    bool loaded = false;
    // The result goes to a local of the test, not to a member of the loader, because the loader
    // may be gone when LoadScene returns.
    loader.onUpdate = [&loaded](Scripted&) { loaded = engine::SceneManager::LoadScene("Next"); };
    Make("after");
    Scripted& kept = Make("kept");
    kept.Owner().SetKeepAcrossLoads(true);

    Frames(1);
    EXPECT_TRUE(loaded);
    EXPECT_EQ(Count("loader:destroy"), 1);
    EXPECT_EQ(Count("after:update"), 0) << "a removed object gets no update";
    EXPECT_EQ(Count("kept:update"), 1) << "a kept object is still updated in that frame";
    EXPECT_EQ(Engine::Instance().FindObject("loader"), nullptr);
    ASSERT_NE(Engine::Instance().FindObject("fromNext"), nullptr);
    Frames(1);
    // Two frames have passed but only one update is counted: the object came into being during the
    // first frame and has its first turn in the second.
    EXPECT_EQ(Engine::Instance().FindObject("fromNext")->GetComponent<Scripted>()->updates, 1);
}

TEST_F(SceneLifetimeTest, CopyMadeInsideAnUpdateStartsWithTheNextFrame) {
    Scripted& spawner = Make("spawner");
    Scripted* copy = nullptr;
    spawner.onUpdate = [&copy](Scripted& self) {
        // Awake has run by the time Instantiate returns, but Start and Update wait, just as for
        // objects made directly.
        copy = engine::Instantiate(engine::Template::Get("templates/Spawn.json"))->GetComponent<Scripted>();
        self.onUpdate = nullptr;
    };
    Frames(1);
    // Stops here if the spawner's update did not run or made no copy, since the pointer is used
    // next.
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->HasStarted());
    EXPECT_EQ(copy->updates, 0);
    Frames(1);
    EXPECT_TRUE(copy->HasStarted());
    EXPECT_EQ(copy->updates, 1);
}

TEST_F(SceneLifetimeTest, SceneLoadedFromInsideOnDestroyReplacesTheSceneSafely) {
    Scripted& loader = Make("loader");
    // The load begins while the engine is removing the loader, so the rest of the scene has to be
    // taken down from inside a removal already under way.
    loader.onDestroy = [](Scripted&) { engine::SceneManager::LoadScene("Next"); };
    Make("other");
    engine::Destroy(loader.Owner());
    Frames(1);
    // Nothing asked for this object to be destroyed; it goes, with its callback, because the scene
    // is replaced.
    EXPECT_EQ(Count("other:destroy"), 1);
    EXPECT_EQ(Engine::Instance().FindObject("other"), nullptr);
    EXPECT_NE(Engine::Instance().FindObject("fromNext"), nullptr);
}

}  // namespace
