#include "ui/GuiUtils.h"

#include "platform/gui/Component.h"
#include "platform/gui/Stage.h"

engine::Vec3 GuiUtils::LocalToWorld(const gui::Widget& widget, engine::Vec2 point) {
    const engine::Vec2 p = point + widget.Position();
    const gui::Component* parent = widget.Parent();
    // The stage's coordinates are output pixels with y down, the same convention as the
    // camera's screen coordinates, so no flip is needed on the way to the world.
    const engine::Vec2 global = parent ? parent->LocalToGlobal(p) : gui::Stage::Instance().RootToGlobal(p);
    const engine::Vec3 w = gui::Stage::Instance().GlobalToWorld(global);
    return {w.x, w.y, 0};
}

std::shared_ptr<gui::Texture> GuiUtils::GetUiTexture(const std::shared_ptr<const render::Sprite>& sprite) {
    if (!sprite) return nullptr;
    if (auto it = spriteMap.find(sprite); it != spriteMap.end()) return it->second;
    const std::shared_ptr<const render::TextureAsset>& source = sprite->Source();
    if (!source) return nullptr;
    std::shared_ptr<gui::Texture>& root = textureMap[source];
    if (!root) {
        // The engine texture is asked for at every draw: the renderer may have made it anew.
        // Releasing the UI texture never destroys it.
        const render::TextureAsset* asset = source.get();
        root = gui::Texture::Wrap([asset] { return asset->Texture(); }, source->Width(), source->Height());
    }
    // Sprite rectangles already use the UI's convention (origin top-left, y down): no flip.
    auto region = gui::Texture::Region(root, sprite->Rect(), false, gui::DestroyMethod::None);
    spriteMap[sprite] = region;
    return region;
}

void GuiUtils::ShowAffordable(gui::Component& button, bool affordable) {
    if (gui::Controller* c = button.GetController("cAfford")) c->SetSelectedIndex(affordable ? 0 : 1);
}

bool GuiUtils::ShowsAffordable(const gui::Component& button) {
    const gui::Controller* c = button.GetController("cAfford");
    return !c || c->SelectedIndex() == 0;
}
