#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/Event.h"

namespace gui {

class Component;

// A named set of pages of a component; the selected page decides which children are shown
// (a child's gear lists the pages on which it is visible).
class Controller {
public:
    Controller(std::string name_, std::vector<std::string> pages_)
        : name(std::move(name_)), pages(std::move(pages_)) {}

    std::string name;
    const std::vector<std::string>& Pages() const { return pages; }
    int PageCount() const { return static_cast<int>(pages.size()); }
    int SelectedIndex() const { return selected; }
    // An index outside the pages leaves the selection unchanged.
    void SetSelectedIndex(int index);
    std::string SelectedPage() const;
    void SetSelectedPage(std::string_view page);
    Component* Parent() const { return parent; }

    EventListener onChanged;

private:
    friend class Component;
    std::vector<std::string> pages;
    int selected = 0;
    Component* parent = nullptr;
};

}  // namespace gui
