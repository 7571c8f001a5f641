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
