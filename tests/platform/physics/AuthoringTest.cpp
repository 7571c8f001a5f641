/*
 * Creates scene objects from JSON templates and checks that physics bodies and colliders take over
 * the authored values, and that bad values are refused. Both kinds of test go through Copy, which
 * reads the template and instantiates it. A good document gives an object whose components are
 * read back one by one. A bad one gives null, leaves no object in the scene and logs a single
 * message.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "PhysicsTestSupport.h"
#include "platform/engine/Template.h"

namespace physicstest {
namespace {

using nlohmann::json;
using physics::BodyType;

class AuthoringTest : public PhysicsTest {
protected:
    // The path is a label for the document, which comes from memory; the tests for bad fields look
    // for it in the log. A refused field shows as a null result.
    static engine::SceneObject* Copy(const json& document) {
        const auto source = engine::Template::FromJson(document, "templates/Authored.json");
        return engine::Instantiate(*source);
    }
};

TEST_F(AuthoringTest, TemplatesAuthorBodiesAndColliders) {
    auto* o = Copy(json::parse(R"({"name": "Thing", "position": [1, 2], "components": [
        {"type": "Rigidbody2D", "bodyType": "Kinematic", "gravityScale": 0.5, "mass": 2,
         "fixedRotation": true, "velocity": [3, 4]},
        {"type": "CircleCollider2D", "radius": 0.25, "offset": [0.5, 0], "isTrigger": true,
         "friction": 0.1, "bounciness": 0.3},
        {"type": "BoxCollider2D", "size": [2, 0.5]},
        {"type": "EdgeCollider2D", "points": [[0, 0], [1, 0], [1, 1]]}]})"));
    ASSERT_NE(o, nullptr);
    auto* body = o->GetComponent<physics::Rigidbody2D>();
    EXPECT_EQ(body->Type(), BodyType::Kinematic);
    EXPECT_FLOAT_EQ(body->GravityScale(), 0.5f);
    EXPECT_FLOAT_EQ(body->Mass(), 2);
    EXPECT_TRUE(body->FixedRotation());
    EXPECT_EQ(body->Velocity(), (Vec2{3, 4}));
    auto* circle = o->GetComponent<physics::CircleCollider2D>();
    EXPECT_FLOAT_EQ(circle->Radius(), 0.25f);
    EXPECT_EQ(circle->Offset(), (Vec2{0.5f, 0}));
    EXPECT_TRUE(circle->IsTrigger());
    EXPECT_FLOAT_EQ(circle->Friction(), 0.1f);
    EXPECT_FLOAT_EQ(circle->Bounciness(), 0.3f);
    EXPECT_EQ(o->GetComponent<physics::BoxCollider2D>()->Size(), (Vec2{2, 0.5f}));
    EXPECT_EQ(o->GetComponent<physics::EdgeCollider2D>()->Points().size(), 3u);

    // The offset circle sits beside the object.
    World().SyncTransforms();
    // The centre is (1 + 0.5, 2) and the radius 0.25, so the circle covers x from 1.25 to 1.75:
    // 1.7 is inside, and the object's own position at 1.0 is not.
    EXPECT_TRUE(circle->OverlapPoint({1.7f, 2}));
    EXPECT_FALSE(circle->OverlapPoint({1.0f, 2}));
}

struct BadField {
    // Becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    const char* component;
    const char* field;
};

// Takes the parameter through the interface class, because the fixture already derives from
// GoogleTest's Test.
class BadAuthoring : public AuthoringTest, public ::testing::WithParamInterface<BadField> {};

TEST_P(BadAuthoring, IsRefusedWithOneLineNamingTheFileAndTheField) {
    testsupport::LogCapture log;
    json component = json::parse(GetParam().component);
    // json::array makes the one-element list explicit; plain braces around a single value can be
    // read as the value itself.
    auto* o = Copy(json{{"name", "Broken"}, {"components", json::array({component})}});
    EXPECT_EQ(o, nullptr);
    // The object must not stay behind half built, with the components that came before the bad
    // one.
    EXPECT_EQ(engine::Engine::Instance().FindObject("Broken"), nullptr);
    // Either level is accepted, but the two together must come to one message.
    ASSERT_EQ(log.Count(engine::LogLevel::Error) + log.Count(engine::LogLevel::Exception), 1);
    EXPECT_TRUE(log.Contains("templates/Authored.json"));
    EXPECT_TRUE(log.Contains(GetParam().field));
}

INSTANTIATE_TEST_SUITE_P(
    Fields, BadAuthoring,
    ::testing::Values(BadField{"BodyType", R"({"type": "Rigidbody2D", "bodyType": "Floating"})", "bodyType"},
                      BadField{"Mass", R"({"type": "Rigidbody2D", "mass": 0})", "mass"},
                      BadField{"Size", R"({"type": "BoxCollider2D", "size": [0, 1]})", "size"},
                      BadField{"Radius", R"({"type": "CircleCollider2D", "radius": -1})", "radius"},
                      BadField{"Friction", R"({"type": "BoxCollider2D", "friction": -0.5})", "friction"},
                      BadField{"OnePoint", R"({"type": "EdgeCollider2D", "points": [[0, 0]]})", "points"},
                      BadField{"PointText", R"({"type": "EdgeCollider2D", "points": [[0, 0], "up"]})",
                               "points"}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace physicstest
