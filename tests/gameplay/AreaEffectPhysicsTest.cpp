#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "gameplay/AreaEffect.h"
#include "gameplay/Entity.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Template.h"
#include "platform/engine/Time.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "support/game/GameTest.h"

namespace {

// Moves its object along a path, one position per physics step, before the world steps.
class PathMover : public engine::Component {
public:
    void FixedUpdate() override { Owner().SetPosition(path(++step)); }
    std::function<engine::Vec3(int)> path;
    int step = 0;
};

// Notes on which steps the physics layer reported each shape inside the area.
class ReportLog : public engine::Component {
public:
    void OnTriggerEnter(const engine::Contact& c) override { Seen(c); }
    void OnTriggerStay(const engine::Contact& c) override { Seen(c); }
    void Seen(const engine::Contact& c) { (*steps)[c.other->name].push_back(*step); }
    const int* step = nullptr;
    std::map<std::string, std::vector<int>>* steps = nullptr;  // kept by the test: the area goes
};

// An authored area (a 2 x 2 trigger box at the origin) in a real physics world, with a mob
// that rests inside it and one that walks through it.
class AreaInPhysicsWorldTest : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        const auto source = engine::Template::FromJson(nlohmann::json::parse(R"({
            "name": "Area", "components": [
                {"type": "BoxCollider2D", "size": [2, 2], "isTrigger": true},
                {"type": "AoEEntity", "tick": 0.1, "duration": 0.59}]})"),
                                                       "templates/Area.json");
        engine::SceneObject* object = engine::Instantiate(*source);
        ASSERT_NE(object, nullptr);
        area = object->GetComponent<AoEEntity>();
        reports = &object->AddComponent<ReportLog>();
        reports->step = &step;
        reports->steps = &reportSteps;
        area->onEntityEnter = [this](AoEEntity&, Entity& e) { Note("enter " + e.Owner().name); };
        area->onEntityLeave = [this](AoEEntity&, Entity& e) { Note("leave " + e.Owner().name); };
        area->onEntityTick = [this](AoEEntity&) { tickSteps.push_back(step); };
        area->onDestroy = [this](AoEEntity&) { Note("end"); };
    }
    Entity& Mob(const std::string& name, engine::Vec3 at, physics::BodyType type) {
        auto& o = engine::Engine::Instance().CreateObject(name);
        o.SetPosition(at);
        o.AddComponent<physics::Rigidbody2D>().SetType(type);
        o.AddComponent<physics::CircleCollider2D>().SetRadius(0.25f);
        return o.AddComponent<Entity>();
    }
    void Note(const std::string& what) { journal.push_back(what + " @" + std::to_string(step)); }
    // One frame that runs exactly one physics step.
    void StepFrame() {
        ++step;
        engine::Engine::Instance().Tick(engine::Time::FixedDeltaTime);
    }

    AoEEntity* area = nullptr;
    ReportLog* reports = nullptr;
    std::map<std::string, std::vector<int>> reportSteps;
    int step = 0;
    std::vector<std::string> journal;
    std::vector<int> tickSteps;
};

TEST_F(AreaInPhysicsWorldTest, EntersLeavesTicksAndEnds) {
    auto& sitter = Mob("sitter", {0.5f, 0.5f, 0}, physics::BodyType::Dynamic);
    sitter.GetComponent<physics::Rigidbody2D>()->SetGravityScale(0);
    auto& walker = Mob("walker", {-3, 0, 0}, physics::BodyType::Kinematic);
    // 0.2 per step from x = -3: the circle overlaps the box while |x| < 1.25, steps 9 to 21.
    walker.Owner().AddComponent<PathMover>().path = [](int s) {
        return engine::Vec3{-3.0f + 0.2f * static_cast<float>(s), 0, 0};
    };
    auto& ignored = Mob("ignored", {-0.5f, -0.5f, 0}, physics::BodyType::Kinematic);
    area->AddException(ignored);

    for (int i = 0; i < 15; ++i)
        StepFrame();
    ASSERT_EQ(area->CurrentEntities().size(), 2u);  // sitter and walker, never the exception
    for (int i = 0; i < 25; ++i)
        StepFrame();

    // The layer reports the resting mob on every step from its first, the walker on one run
    // of consecutive steps while it crosses, and never the exception...
    const auto& sitterSteps = reportSteps["sitter"];
    const auto& walkerSteps = reportSteps["walker"];
    ASSERT_FALSE(sitterSteps.empty());
    ASSERT_FALSE(walkerSteps.empty());
    EXPECT_LE(sitterSteps.front(), 2);
    EXPECT_EQ(sitterSteps.back(), 29);  // the area's last step before its end is the 30th
    EXPECT_EQ(static_cast<int>(walkerSteps.size()), walkerSteps.back() - walkerSteps.front() + 1);
    EXPECT_EQ(walkerSteps.size(), 13u);  // x from -1.2 to 1.2
    // ...and each step examines the reports of the step before: an entity enters on the step
    // after its first report and leaves on the step after the first step without one. The
    // area ends at its 30th step (0.59 s); the sitter, still inside, is not reported leaving.
    const auto at = [](int s) { return " @" + std::to_string(s); };
    EXPECT_EQ(journal, (std::vector<std::string>{"enter sitter" + at(sitterSteps.front() + 1),
                                                 "enter walker" + at(walkerSteps.front() + 1),
                                                 "leave walker" + at(walkerSteps.back() + 2), "end @30"}));
    EXPECT_EQ(reportSteps.count("ignored"), 1u);  // reported by the layer, ignored by the area
    EXPECT_EQ(engine::Engine::Instance().FindObject("Area"), nullptr);
    // A tick every 0.1 s: every fifth step (float sums may shift one by a step).
    ASSERT_GE(tickSteps.size(), 5u);
    ASSERT_LE(tickSteps.size(), 6u);
    for (std::size_t i = 0; i < tickSteps.size(); ++i)
        EXPECT_NEAR(tickSteps[i], 5 * (i + 1), 1) << i;
}

TEST_F(AreaInPhysicsWorldTest, EntitiesDestroyedInsideAreNeverReportedLeaving) {
    area->duration = 10;
    area->onEntityTick = nullptr;
    auto& doomed = Mob("doomed", {0.5f, 0.5f, 0}, physics::BodyType::Kinematic);
    auto& later = Mob("later", {-0.5f, 0.5f, 0}, physics::BodyType::Kinematic);
    Mob("stays", {0, -0.5f, 0}, physics::BodyType::Kinematic);
    // The first is destroyed by its own enter callback, inside the area's step.
    area->onEntityEnter = [this, &doomed](AoEEntity&, Entity& e) {
        Note("enter " + e.Owner().name);
        if (&e == &doomed) engine::Destroy(e.Owner());
    };
    for (int i = 0; i < 4; ++i)
        StepFrame();
    engine::Destroy(later.Owner());  // between frames, while inside
    for (int i = 0; i < 4; ++i)
        StepFrame();
    ASSERT_EQ(area->CurrentEntities().size(), 1u);
    EXPECT_EQ(area->CurrentEntities()[0]->Owner().name, "stays");
    for (auto& line : journal)
        EXPECT_EQ(line.rfind("leave", 0), std::string::npos) << line;
    EXPECT_EQ(journal.size(), 3u);  // three entries, nothing else
}

}  // namespace
