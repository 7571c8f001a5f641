/*
 * Keeps a window's content pane, size and sorting order in step with the stage.
 */
#include "platform/gui/Window.h"

#include "platform/gui/Stage.h"

namespace gui {

void Window::SetContentPane(std::unique_ptr<Component> pane) {
    // The old pane is disposed before the pointer is replaced; the window then takes the new
    // pane's size.
    if (contentPane) contentPane->Dispose();
    contentPane = nullptr;
    if (!pane) return;
    pane->SetPosition(0, 0);
    SetSize(pane->Width(), pane->Height());
    contentPane = static_cast<Component*>(&AddChild(std::move(pane)));
}

void Window::SetSortingOrder(int order) {
    if (order == sortingOrder) return;
    sortingOrder = order;
    // Off the stage the order is only stored, as there is nothing to resort.
    if (Parent() == &Stage::Instance().Root()) Stage::Instance().Resort(*this);
}

void Window::MakeFullScreen() {
    SetPosition(0, 0);
    SetSize(Stage::DesignWidth, Stage::DesignHeight);
}

bool Window::IsShowing() const {
    return !IsDisposed() && Parent() == &Stage::Instance().Root();
}

}  // namespace gui
