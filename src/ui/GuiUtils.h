#pragma once

#include <map>
#include <memory>

#include "platform/engine/Math.h"
#include "platform/gui/Texture.h"
#include "platform/gui/Widget.h"
#include "platform/render/Sprite.h"

// Between the game's world and the UI.
class GuiUtils {
public:
    // The UI texture that shows exactly the sprite (null for a null sprite). Each engine
    // texture is wrapped once and each sprite cut from it once; asking again gives the same
    // object, so re-rendering a list allocates no new UI textures.
    static std::shared_ptr<gui::Texture> GetUiTexture(const std::shared_ptr<const render::Sprite>& sprite);

    // The world position (z = 0) under a point of a widget, the point in the widget's own
    // coordinates (0, 0 is its top-left corner). The widget's own scale is not applied: the
    // point is added to its position in its parent.
    static engine::Vec3 LocalToWorld(const gui::Widget& widget, engine::Vec2 point);

    // A buying button's look for whether its price is within reach: its "cAfford" controller
    // (page 0 affordable, 1 not). A button without that controller is left as it is. The
    // button stays pressable either way: the press says what is missing.
    static void ShowAffordable(gui::Component& button, bool affordable);
    static bool ShowsAffordable(const gui::Component& button);

private:
    // Both live for the whole process and are never cleared; they keep their keys alive, so a
    // key's address is never reused for another texture or sprite.
    static inline std::map<std::shared_ptr<const render::TextureAsset>, std::shared_ptr<gui::Texture>>
        textureMap;
    static inline std::map<std::shared_ptr<const render::Sprite>, std::shared_ptr<gui::Texture>> spriteMap;
};
