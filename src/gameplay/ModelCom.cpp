#include "gameplay/ModelCom.h"

#include <algorithm>

#include "framework/GameMathUtils.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Template.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"

void ModelCom::Read(const engine::FieldReader& fields) {
    sr = fields.ComponentRef<render::SpriteRenderer>("sr");
}

void ModelCom::SetSprite(std::shared_ptr<const render::Sprite> sprite, float size, bool absolute) {
    render::SpriteRenderer* renderer = sr.Get();
    if (!renderer) return;
    renderer->sprite = std::move(sprite);
    // A sprite that failed to load (already logged by the loader) shows nothing; the scale it
    // had stays, as there is no size to measure.
    if (!renderer->sprite) return;
    const SDL_Rect rect = renderer->sprite->Rect();
    const float longerSide = static_cast<float>(std::max(rect.w, rect.h)) / renderer->sprite->PixelsPerUnit();
    if (!(longerSide > 0)) return;
    const float s = size / longerSide;
    engine::Vec3 scale{s, s, 1};
    engine::SceneObject& model = renderer->Owner();
    // Absolute sizing cancels the parents' scale, so the sprite measures `size` in the world.
    if (absolute && model.Parent()) scale = GameMathUtils::Divide(scale, model.Parent()->LossyScale());
    model.SetLocalScale(scale);
}

void ModelCom::SetSprite(engine::SceneObject& obj, std::shared_ptr<const render::Sprite> sprite, float size,
                         bool absolute) {
    if (auto* model = obj.GetComponent<ModelCom>()) model->SetSprite(std::move(sprite), size, absolute);
}
