/*
 * Finds the main camera and converts between world units and output pixels. Main() keeps a handle
 * to the last camera it found and searches the tagged objects only when that one no longer
 * qualifies. PixelRect() places the viewport inside the renderer's current design viewport; the
 * scale and both conversions start from it, so they follow a resized output.
 */
#include "platform/render/Camera.h"

#include "platform/engine/Engine.h"
#include "platform/render/AuthoredFields.h"
#include "platform/render/Renderer.h"

namespace render {
namespace {

engine::Handle<Camera>& CachedMain() {
    static engine::Handle<Camera> main;
    return main;
}

// Applied to the cached camera as well as to newly found ones, so disabling, retagging or
// destroying it counts at the next Main() call.
bool IsMainCandidate(Camera* camera) {
    return camera && camera->IsActiveAndEnabled() && camera->Owner().tag == "MainCamera" &&
           !camera->Owner().IsDestroying();
}

}  // namespace

Camera* Camera::Main() {
    if (Camera* cached = CachedMain().Get(); IsMainCandidate(cached)) return cached;
    CachedMain().Reset();
    for (auto* object : engine::Engine::Instance().FindObjectsWithTag("MainCamera")) {
        if (Camera* camera = object->GetComponent<Camera>(); IsMainCandidate(camera)) {
            CachedMain() = camera;
            return camera;
        }
    }
    return nullptr;
}

void Camera::Read(const engine::FieldReader& fields) {
    orthographicSize = fields.Float("orthographicSize", DefaultOrthographicSize);
    // Written as a negation so that NaN is refused too; the pixel scale divides by this size.
    if (!(orthographicSize > 0)) fields.Fail("orthographicSize", "must be above 0");
    viewportRect = ReadRect(fields, "viewportRect", viewportRect);
    backgroundColor = ReadColor(fields, "backgroundColor", backgroundColor);
}

SDL_FRect Camera::PixelRect() const {
    const SDL_Rect base = Renderer::Instance().DesignViewport();
    const float w = static_cast<float>(base.w), h = static_cast<float>(base.h);
    // The viewport's origin is its lower-left corner; output rows count from the top.
    return {static_cast<float>(base.x) + viewportRect.x * w,
            static_cast<float>(base.y) + (1 - viewportRect.y - viewportRect.height) * h,
            viewportRect.width * w, viewportRect.height * h};
}

// With the default size and a 1334-pixel-high viewport this is 1334 / 13.34 = 100.
float Camera::PixelsPerUnit() const {
    return PixelRect().h / (2 * orthographicSize);
}

engine::Vec2 Camera::WorldToScreen(engine::Vec3 world) const {
    const SDL_FRect r = PixelRect();
    const float k = r.h / (2 * orthographicSize);
    const engine::Vec3 eye = Owner().Position();
    // One scale serves both axes; y is subtracted because world y grows upwards.
    return {r.x + r.w * 0.5f + (world.x - eye.x) * k, r.y + r.h * 0.5f - (world.y - eye.y) * k};
}

engine::Vec3 Camera::ScreenToWorld(engine::Vec2 screen) const {
    const SDL_FRect r = PixelRect();
    const float k = r.h / (2 * orthographicSize);
    const engine::Vec3 eye = Owner().Position();
    return {eye.x + (screen.x - r.x - r.w * 0.5f) / k, eye.y - (screen.y - r.y - r.h * 0.5f) / k, 0};
}

}  // namespace render
