#pragma once

#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace render {
class Sprite;
class SpriteRenderer;
}  // namespace render
namespace engine {
class SceneObject;
}

// Shows a sprite on an entity, scaled so that its longer side measures a given size in world
// units. The renderer sits on a child object of the entity (absolute sizing divides by its
// parent's world scale). Authored field: "sr" ({"ref": "Child"} naming the renderer's object).
class ModelCom : public engine::Component {
public:
    engine::Handle<render::SpriteRenderer> sr;

    void Read(const engine::FieldReader& fields) override;
    void SetSprite(std::shared_ptr<const render::Sprite> sprite, float size, bool absolute);
    // Calls SetSprite of the object's ModelCom, if it has one.
    static void SetSprite(engine::SceneObject& obj, std::shared_ptr<const render::Sprite> sprite, float size,
                          bool absolute);
};
