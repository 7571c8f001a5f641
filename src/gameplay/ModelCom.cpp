#include "gameplay/ModelCom.h"

#include "platform/engine/Template.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"

// Stub: sizing is filled in next.

void ModelCom::Read(const engine::FieldReader& fields) {
    sr = fields.ComponentRef<render::SpriteRenderer>("sr");
}
void ModelCom::SetSprite(std::shared_ptr<const render::Sprite>, float, bool) {}
void ModelCom::SetSprite(engine::SceneObject&, std::shared_ptr<const render::Sprite>, float, bool) {}
