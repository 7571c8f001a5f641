#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "support/TestSupport.h"

using engine::Engine;
using engine::Handle;
using engine::SceneObject;
using engine::Vec3;

namespace {

// Records the callbacks it receives, in order, into a shared journal.
class Recorder : public engine::Component {
public:
    // The journal may be null, for tests that need only the step counter or a component to point a
    // handle at.
    explicit Recorder(std::vector<std::string>* journalTo = nullptr, std::string name = "r")
        : journal(journalTo), label(std::move(name)) {}
    void Awake() override { Note("awake"); }
    void Start() override { Note("start"); }
    void Update() override { Note("update"); }
    // Counted and kept out of the journal, since fixed steps do not come one per frame and would
    // disturb the exact sequences compared below.
    void FixedUpdate() override { ++fixedSteps; }
    void OnDestroy() override { Note("destroy"); }
    void OnApplicationQuit() override { Note("quit"); }
    int fixedSteps = 0;

private:
    void Note(const char* what) {
        if (journal) journal->push_back(label + ":" + what);
    }
    std::vector<std::string>* journal;
    std::string label;
};

// Destroys a target object during its frame update.
class Destroyer : public engine::Component {
public:
    Handle<SceneObject> target;
    void Update() override {
        // The handle tests false once the target has been removed, so the updates of later frames
        // do nothing.
        if (target) engine::Destroy(*target);
    }
};

class SceneObjectTest : public testsupport::EngineTest {
protected:
    // Outlives the objects, which still write to it when the fixture empties the engine.
    std::vector<std::string> journal;
};

TEST_F(SceneObjectTest, CallbacksRunInLifecycleOrder) {
    SceneObject& object = Engine::Instance().CreateObject("o");
    object.AddComponent<Recorder>(&journal);
    EXPECT_EQ(journal, (std::vector<std::string>{"r:awake"})) << "creation runs before AddComponent returns";
    // Two frames give one start and two updates, as the full journal at the end shows.
    Frames(2);
    engine::Destroy(object);
    EXPECT_EQ(journal.back(), "r:update") << "destruction waits for the end of the frame";
    Frames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"r:awake", "r:start", "r:update", "r:update", "r:destroy"}));
}

TEST_F(SceneObjectTest, HandlesAnswerDestroyedOnceTheObjectIsRemoved) {
    SceneObject& parent = Engine::Instance().CreateObject("parent");
    SceneObject& child = Engine::Instance().CreateObject("child", &parent);
    Recorder& component = child.AddComponent<Recorder>();
    Handle<SceneObject> parentHandle(&parent), childHandle(&child);
    Handle<Recorder> componentHandle(&component);

    engine::Destroy(parent);
    EXPECT_TRUE(childHandle->IsDestroying()) << "children go with their parent";
    // Being marked is not being removed: the handle still gives the object until the frame ends.
    EXPECT_FALSE(childHandle.IsDestroyed());
    Frames(1);
    EXPECT_TRUE(parentHandle.IsDestroyed());
    EXPECT_TRUE(childHandle.IsDestroyed());
    EXPECT_TRUE(componentHandle.IsDestroyed());
    EXPECT_EQ(componentHandle.Get(), nullptr);
}

TEST_F(SceneObjectTest, DestroyingAnotherObjectDuringUpdateIsSafe) {
    SceneObject& victim = Engine::Instance().CreateObject("victim");
    victim.AddComponent<Recorder>(&journal, "victim");
    SceneObject& killer = Engine::Instance().CreateObject("killer");
    // In frame one the victim updates, the killer marks it, and it is removed at the end. In
    // frames two and three the killer finds its handle empty.
    killer.AddComponent<Destroyer>().target = &victim;
    // The killer updates after the victim in the first frame; the victim gets no second update.
    Frames(3);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "victim:update"), 1);
    EXPECT_EQ(journal.back(), "victim:destroy");
    EXPECT_EQ(Engine::Instance().FindObject("victim"), nullptr);
}

TEST_F(SceneObjectTest, InactiveObjectsGetNoUpdatesAndStartWhenActivated) {
    SceneObject& parent = Engine::Instance().CreateObject("parent");
    SceneObject& child = Engine::Instance().CreateObject("child", &parent);
    child.AddComponent<Recorder>(&journal);
    // Only the parent is switched off. The child is held back through it, and its Start waits as
    // well, although its Awake ran when the component was added.
    parent.SetActive(false);
    Frames(2);
    EXPECT_EQ(journal, (std::vector<std::string>{"r:awake"}));
    EXPECT_EQ(engine::FindObjectOfType<Recorder>(), nullptr) << "inactive components are not found";
    // Passing true includes inactive components in the search.
    EXPECT_NE(engine::FindObjectOfType<Recorder>(true), nullptr);
    parent.SetActive(true);
    Frames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"r:awake", "r:start", "r:update"}));
}

TEST_F(SceneObjectTest, WorldPlacementFollowsTheParent) {
    SceneObject& parent = Engine::Instance().CreateObject("parent");
    parent.SetLocalPosition({1, 2, 0});
    parent.SetLocalScale({2, 2, 1});
    parent.SetLocalRotation(90);
    SceneObject& child = Engine::Instance().CreateObject("child", &parent);
    child.SetLocalPosition({1, 0, 0});
    // Scaled and turned, the child's offset is (0, 2); adding the parent's position (1, 2) gives
    // the world position (1, 4).
    const Vec3 p = child.Position();
    EXPECT_NEAR(p.x, 1, 1e-5);  // (1, 0) scaled by 2 and turned by 90 degrees is (0, 2)
    EXPECT_NEAR(p.y, 4, 1e-5);
    EXPECT_EQ(child.LossyScale(), (Vec3{2, 2, 1}));

    // With true, the local values are recomputed so that the world placement stays. Without a
    // parent the local position has to become (1, 4) instead of (1, 0).
    child.SetParent(nullptr, true);
    EXPECT_NEAR(child.Position().x, 1, 1e-5) << "keeping the world placement";
    EXPECT_NEAR(child.Position().y, 4, 1e-5);
    EXPECT_EQ(child.LossyScale(), (Vec3{2, 2, 1}));
    EXPECT_TRUE(parent.Children().empty());
}

TEST_F(SceneObjectTest, PhysicsStepsFollowScaledTime) {
    SceneObject& object = Engine::Instance().CreateObject("o");
    Recorder& r = object.AddComponent<Recorder>();
    Frames(60);  // one second
    // Fifty steps in 60 frames means a step covers 0.02 seconds of game time, so some frames run
    // no step.
    EXPECT_EQ(r.fixedSteps, 50);
    engine::Time::SetTimeScale(0);
    Frames(60);
    EXPECT_EQ(r.fixedSteps, 50) << "a stopped game time runs no physics";
    // Unscaled time counts all 120 frames, two seconds, including those during which game time
    // stood still.
    EXPECT_NEAR(engine::Time::UnscaledTimeSinceStart(), 2.0f, 1e-4);
}

TEST_F(SceneObjectTest, ApplicationQuitReachesEveryComponent) {
    Engine::Instance().CreateObject("a").AddComponent<Recorder>(&journal, "a");
    Engine::Instance().CreateObject("b").AddComponent<Recorder>(&journal, "b");
    // Drops the two awake entries, leaving only what the quit dispatch adds.
    journal.clear();
    Engine::Instance().DispatchApplicationQuit();
    EXPECT_EQ(journal, (std::vector<std::string>{"a:quit", "b:quit"}));
}

}  // namespace

namespace {

// Components found by type: a final class by its exact type, any other through its bases.
class Shape : public engine::Component {};
class Square final : public Shape {};
class Circle final : public Shape {};

class ComponentLookupTest : public testsupport::EngineTest {};

TEST_F(ComponentLookupTest, FinalAndBaseTypesFindTheirComponentsAndNoOthers) {
    SceneObject& o = Engine::Instance().CreateObject("shapes");
    auto& recorder = o.AddComponent<Recorder>();
    auto& square = o.AddComponent<Square>();
    auto& circle = o.AddComponent<Circle>();
    EXPECT_EQ(o.GetComponent<Square>(), &square);
    EXPECT_EQ(o.GetComponent<Circle>(), &circle);
    EXPECT_EQ(o.GetComponent<Shape>(), &square) << "the first that is one";
    EXPECT_EQ(o.GetComponents<Shape>().size(), 2u);
    EXPECT_EQ(SceneObject::As<Square>(recorder), nullptr);
    EXPECT_EQ(SceneObject::As<Square>(circle), nullptr);
    EXPECT_EQ(Engine::Instance().FindObjectsOfType<Circle>(), (std::vector<Circle*>{&circle}));
    engine::Destroy(square);
    EXPECT_EQ(o.GetComponent<Square>(), nullptr) << "a destroyed one is not found";
    EXPECT_EQ(o.GetComponent<Shape>(), &circle);
}

// The frame passes visit only the components that take part in them: what a class inherits
// counts as its own, and the components of every way of making one are reached.
class Journaled : public engine::Component {
public:
    static inline std::vector<std::string>* journal = nullptr;
    std::string label = "?";

protected:
    void Note(const char* what) {
        if (journal) journal->push_back(label + ":" + what);
    }
};
class Silent : public Journaled {};
class Updates : public Journaled {
public:
    void Update() override { Note("update"); }
};
class Steps : public Journaled {
public:
    void FixedUpdate() override { Note("fixed"); }
};
class StepsByInheritance final : public Steps {};
// Steps only once asked to; a subclass keeps that unless it steps on its own.
class StepsOnDemand : public Journaled {
public:
    void FixedUpdate() override { Note("fixed"); }
    static constexpr auto FixedUpdateOnDemand = &StepsOnDemand::FixedUpdate;
    void Ask() { TakePart(FixedUpdatePass); }
};
class StepsOnDemandByInheritance final : public StepsOnDemand {};
class StepsOnItsOwn final : public StepsOnDemand {
public:
    void FixedUpdate() override { Note("own"); }
};

class ComponentPassTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Journaled::journal = &journal;
        engine::ComponentRegistry::Register<Updates>("PassUpdates");
        engine::ComponentRegistry::Register<StepsByInheritance>("PassSteps");
    }
    void TearDown() override {
        EngineTest::TearDown();
        Journaled::journal = nullptr;
    }
    template <class T>
    void Add(const std::string& label) {
        SceneObject& o = Engine::Instance().CreateObject(label);
        o.AddComponent<Silent>();
        o.AddComponent<T>().label = label;
    }
    void AddMade(const std::string& type, const std::string& label) {
        SceneObject& o = Engine::Instance().CreateObject(label);
        auto& c = static_cast<Journaled&>(o.Attach(engine::ComponentRegistry::Create(type), true));
        c.label = label;
    }
    // One fixed step and one frame update.
    std::vector<std::string> Pass() {
        journal.clear();
        Engine::Instance().RunFixedStep();
        Engine::Instance().RunUpdate();
        return journal;
    }
    std::vector<std::string> journal;
};

TEST_F(ComponentPassTest, EachPassReachesItsComponentsInCreationOrder) {
    static_assert(engine::Component::PassesOf<Silent>() == 0);
    static_assert(engine::Component::PassesOf<StepsByInheritance>() == engine::Component::FixedUpdatePass);
    Add<Updates>("a");
    Add<Silent>("quiet");
    AddMade("PassSteps", "made-steps");
    Add<StepsByInheritance>("b");
    AddMade("PassUpdates", "made-updates");
    // Attached without its class known: both passes call it.
    Engine::Instance().CreateObject("raw").Attach(std::make_unique<Updates>(), true);
    static_cast<Journaled&>(*Engine::Instance().FindObject("raw")->Components()[0]).label = "raw";
    EXPECT_EQ(Pass(), (std::vector<std::string>{"made-steps:fixed", "b:fixed", "a:update",
                                                "made-updates:update", "raw:update"}));
}

TEST_F(ComponentPassTest, ObjectOfSilentComponentsIsReachedOnceOneThatTakesPartIsAdded) {
    Add<Silent>("late");
    Add<Updates>("after");
    EXPECT_EQ(Pass(), std::vector<std::string>{"after:update"});
    SceneObject& late = *Engine::Instance().FindObject("late");
    late.AddComponent<Updates>().label = "late";
    late.AddComponent<Steps>().label = "late";
    EXPECT_EQ(Pass(), (std::vector<std::string>{"late:fixed", "late:update", "after:update"}))
        << "in the order the objects were made";
    engine::Destroy(*Engine::Instance().FindObject("after"));
    Engine::Instance().FlushDestroyed();
    EXPECT_EQ(Pass(), (std::vector<std::string>{"late:fixed", "late:update"}));
}

TEST_F(ComponentPassTest, OnDemandStepIsReachedFromItsRequestOnInCreationOrder) {
    using engine::Component;
    static_assert(Component::PassesOf<StepsOnDemand>() == 0);
    static_assert(Component::PassesOf<StepsOnDemandByInheritance>() == 0);
    static_assert(Component::PassesOf<StepsOnItsOwn>() == Component::FixedUpdatePass);
    Add<StepsOnDemandByInheritance>("first");
    Add<StepsOnItsOwn>("own");
    Add<Steps>("always");
    EXPECT_EQ(Pass(), (std::vector<std::string>{"own:own", "always:fixed"}));
    auto* first = Engine::Instance().FindObject("first")->GetComponent<StepsOnDemandByInheritance>();
    first->Ask();
    first->Ask();  // once is enough
    EXPECT_EQ(Pass(), (std::vector<std::string>{"first:fixed", "own:own", "always:fixed"}))
        << "in the order the objects were made, once each";
}

TEST_F(ComponentPassTest, ObjectTheEngineDoesNotHoldIsNotReached) {
    SceneObject loose("loose");
    loose.AddComponent<Updates>().label = "loose";
    Add<Updates>("held");
    EXPECT_EQ(Pass(), std::vector<std::string>{"held:update"});
}

}  // namespace
