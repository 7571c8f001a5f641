#pragma once

#include <memory>

#include "platform/gui/Component.h"

namespace gui {

// A top-level widget of the stage: it holds one content pane, has a sorting order (higher
// lies above; equal orders keep the order shown) and per-frame and init hooks. The stage owns
// every window it shows; Dispose takes it off the stage for good.
class Window : public Component {
public:
    Window() { opaque = false; }

    Component* ContentPane() const { return contentPane; }
    // Takes `pane` as the content (replacing an earlier one); null leaves the window empty.
    void SetContentPane(std::unique_ptr<Component> pane);

    int SortingOrder() const { return sortingOrder; }
    void SetSortingOrder(int order);
    // At the origin of the stage, with the stage's size.
    void MakeFullScreen();
    bool IsShowing() const;
    bool IsInited() const { return inited; }

protected:
    // The first time the window is shown, before it is displayed.
    virtual void OnInit() {}
    // Once per frame while the window is on the stage.
    virtual void OnUpdate() {}

private:
    friend class Stage;
    Component* contentPane = nullptr;
    int sortingOrder = 0;
    bool inited = false;
};

}  // namespace gui
