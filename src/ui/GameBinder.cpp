#include "ui/GameBinder.h"

#include <string>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/gui/Package.h"
#include "ui/UI_Bindings.h"

namespace {

struct Binding {
    const char* url;
    gui::ObjectFactory::Creator creator;
};

template <class T>
Binding Bind() {
    return {T::URL, [] { return std::make_unique<T>(); }};
}

// Sorted by URL.
const std::vector<Binding>& Bindings() {
    static const std::vector<Binding> bindings{
        Bind<UI_EnhancePanel>(),    Bind<UI_EnhanceItemView>(), Bind<UI_DialogPanel>(),
        Bind<UI_LabelPanel>(),      Bind<UI_PanelTitle>(),      Bind<UI_LoadingPanel>(),
        Bind<UI_GameMainPanel>(),   Bind<UI_CaveInfoCom>(),     Bind<UI_ExpBar>(),
        Bind<UI_HowToPlayPanel>(),  Bind<UI_SettingPanel>(),    Bind<UI_BuyButton>(),
        Bind<UI_GameTargetPanel>(), Bind<UI_NormalItemView>(),  Bind<UI_TipsPanel>(),
        Bind<UI_SingleTextTip>(),   Bind<UI_ResFloatText>(),
    };
    return bindings;
}

}  // namespace

void GameBinder::BindAll() {
    for (const Binding& b : Bindings())
        gui::ObjectFactory::SetPackageItemExtension(b.url, b.creator);
}

bool GameBinder::AddPackage(std::string_view file) {
    // The load's check builds every item once, the bound ones as their binding classes, which
    // report what does not match.
    BindAll();
    UiBinding::CollectFaults(true);
    UiBinding::TakeFaults();
    gui::Package* package = gui::Package::AddPackage(file, gui::Package::CheckBuild::RegisteredClasses);
    std::vector<std::string> faults = UiBinding::TakeFaults();
    UiBinding::CollectFaults(false);
    if (!package) return false;
    for (const Binding& b : Bindings()) {
        const gui::PackageItem* item = gui::Package::GetItemByUrl(b.url);
        if (!item || item->owner != package) faults.push_back(std::string("item ") + b.url + " is missing");
    }
    if (faults.empty()) return true;
    std::string message = std::string(file) + ": the UI package does not fit the game's bindings: ";
    for (std::size_t i = 0; i < faults.size(); ++i)
        message += (i ? "; " : "") + faults[i];
    engine::Log::Error(message);
    gui::Package::RemovePackage(package->Name());
    return false;
}
