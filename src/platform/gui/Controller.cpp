/*
 * Switches pages and passes the change on: the parent's children move first, then listeners are
 * called.
 */
#include "platform/gui/Controller.h"

#include "platform/gui/Component.h"

namespace gui {

void Controller::SetSelectedIndex(int index) {
    if (index < 0 || index >= PageCount() || index == selected) return;
    // Stored before the calls below, since ApplyPositionGears reads the page back from this
    // controller. Selecting the current page again calls nothing.
    selected = index;
    if (parent) parent->ApplyPositionGears(*this);
    EventContext context;
    onChanged.Call(context);
}

std::string Controller::SelectedPage() const {
    return selected >= 0 && selected < PageCount() ? pages[static_cast<std::size_t>(selected)]
                                                   : std::string();
}

void Controller::SetSelectedPage(std::string_view page) {
    for (int i = 0; i < PageCount(); ++i) {
        if (pages[static_cast<std::size_t>(i)] == page) SetSelectedIndex(i);
    }
}

}  // namespace gui
