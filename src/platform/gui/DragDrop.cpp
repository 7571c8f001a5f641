/*
 * Runs one drag at a time, from StartDrag through OnPointerMove to OnPointerUp or Cancel.
 * StartDrag stores the touch, the data and the icon; both pointer handlers answer false for other
 * touches, which tells the caller that the event is not the drag's. Positions arrive in stage
 * coordinates and are converted to root ones to place the agent.
 */
#include "platform/gui/DragDrop.h"

#include "platform/gui/Stage.h"

namespace gui {

DragDropManager& DragDropManager::Instance() {
    static DragDropManager manager;
    return manager;
}

DragDropManager::DragDropManager() : agent(std::make_unique<Loader>()) {
    agent->name = "dragAgent";
    agent->SetTouchable(false);
    agent->SetSize(100, 100);
}

void DragDropManager::StartDrag(Widget* /*source*/, std::shared_ptr<Texture> icon, std::any dragData,
                                int touchId) {
    if (dragging) return;
    Stage& stage = Stage::Instance();
    touch = touchId < 0 ? stage.CurrentTouchId() : touchId;
    data = std::move(dragData);
    agent->SetTexture(std::move(icon));
    dragging = true;
    Follow(stage.TouchPosition(touch));
    stage.CancelClick(touch);
}

void DragDropManager::Cancel() {
    dragging = false;
    data.reset();
    agent->SetTexture(nullptr);
}

void DragDropManager::Follow(Vec2 global) {
    const Vec2 p = Stage::Instance().GlobalToRoot(global);
    // Half the size is taken off to centre the agent: at 100 x 100, a touch at root (300, 200)
    // puts it at (250, 150).
    agent->SetPosition(p.x - agent->Width() / 2, p.y - agent->Height() / 2);
}

bool DragDropManager::OnPointerMove(Vec2 global, int touchId) {
    if (!dragging || touchId != touch) return false;
    Follow(global);
    return true;
}

bool DragDropManager::OnPointerUp(Vec2 global, int touchId) {
    if (!dragging || touchId != touch) return false;
    // Moved out first because Cancel clears the data. The drag is over before the listener runs,
    // so the listener can start a new one.
    std::any dropped = std::move(data);
    Cancel();
    Stage& stage = Stage::Instance();
    Widget* target = stage.HitTest(global);
    while (target && target->onDrop.IsEmpty())
        target = target->Parent();
    if (!target) return true;
    EventContext context;
    context.sender = target;
    context.initiator = target;
    context.data = std::move(dropped);
    context.inputPosition = global;
    context.touchId = touchId;
    target->onDrop.Call(context);
    return true;
}

void DragDropManager::Draw(const DrawContext& stageContext) const {
    if (!dragging || !agent->IsDisplayed()) return;
    agent->Render(agent->ContextWithin(stageContext));
}

}  // namespace gui
