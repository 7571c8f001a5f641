#pragma once

#include <any>
#include <memory>

#include "platform/gui/Widgets.h"

namespace gui {

// The one drag of the toolkit: an agent (a loader drawn above every window, never touched)
// that follows a touch and, when the touch ends, delivers a drop with the drag's data to the
// innermost widget under the release point that has a drop listener, searching upward from
// the widget touched. The agent's look (size, alignment, fill) is set by the caller.
class DragDropManager {
public:
    static DragDropManager& Instance();

    Loader& DragAgent() { return *agent; }
    bool IsDragging() const { return dragging; }
    // The touch the drag follows.
    int TouchId() const { return touch; }
    const std::any& DragData() const { return data; }

    // Starts a drag following `touchId` (-1: the touch that went down last); the agent shows
    // `icon` centred under the touch. Nothing happens while a drag is in progress.
    void StartDrag(Widget* source, std::shared_ptr<Texture> icon, std::any dragData, int touchId = -1);
    // Ends the drag without a drop.
    void Cancel();

    // The stage's input path: true when the event belonged to the drag.
    bool OnPointerMove(Vec2 global, int touchId);
    bool OnPointerUp(Vec2 global, int touchId);
    void Draw(const DrawContext& stageContext) const;

private:
    DragDropManager();
    void Follow(Vec2 global);

    std::unique_ptr<Loader> agent;
    std::any data;
    int touch = 0;
    bool dragging = false;
};

}  // namespace gui
