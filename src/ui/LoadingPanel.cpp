#include "ui/LoadingPanel.h"

#include <memory>

namespace {
std::unique_ptr<LoadingPanel>& Shown() {
    static std::unique_ptr<LoadingPanel> panel;
    return panel;
}
}  // namespace

LoadingPanel& LoadingPanel::Instance() {
    if (!Shown()) Shown() = std::make_unique<LoadingPanel>();
    return *Shown();
}

bool LoadingPanel::IsShown() { return Shown() != nullptr; }

void LoadingPanel::Dispose() { Shown().reset(); }
