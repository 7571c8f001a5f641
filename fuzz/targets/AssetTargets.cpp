// The readers of authored content: data assets, scenes (and object templates) and the UI
// package. Each input is written as one more file into a copy of the real assets folder, so
// that it may name the real assets, and read through the entry point the game uses.
#include "framework/GameTypes.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTargets.h"
#include "gameplay_framework/DataAssets.h"
#include "platform/engine/Application.h"
#include "platform/engine/Assets.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Template.h"
#include "platform/engine/Time.h"
#include "platform/gui/Package.h"
#include "ui/GameBinder.h"
#include "ui/UI_Bindings.h"

namespace fuzz {
namespace {

// The game's types registered and the assets copy in place, once per process.
const std::filesystem::path& Prepared() {
    static const std::filesystem::path& root = [&]() -> const std::filesystem::path& {
        QuietLog();
        const auto& copy = AssetsCopy();
        game::RegisterTypes();
        engine::Application::SetHeadless(true);
        return copy;
    }();
    return root;
}

// Nothing of one input stays for the next: objects, scenes, templates, packages, assets.
void ResetEngine() {
    engine::Engine::Instance().Reset();
    engine::SceneManager::Reset();
    engine::Template::ClearCache();
    gui::Package::RemoveAllPackages();
    DataAssetRegistry::Shared().Clear();
    engine::Time::Reset();
    engine::Application::Reset();
    engine::Application::SetHeadless(true);
    engine::Random::Seed(1);
}

}  // namespace

int DataAssets(const std::uint8_t* data, std::size_t size) {
    const auto& root = Prepared();
    WriteFile(root / "data/fuzz/Input.json", data, size);
    {
        DataAssetRegistry registry(root);
        try {
            registry.LoadAny("data/fuzz/Input.json");
        } catch (const engine::AssetError&) {
            // Refused with its message: what the game logs.
        }
        if (registry.Find("data/fuzz/Input.json") == nullptr && registry.Count() != 0) {
            // A failed load drops whatever it entered.
            Broken("a failed data-asset load left assets in the registry");
        }
    }
    engine::Template::ClearCache();  // templates it named are read anew for the next input
    return 0;
}

int Scene(const std::uint8_t* data, std::size_t size) {
    const auto& root = Prepared();
    WriteFile(root / "scenes/Fuzz.json", data, size);
    engine::SceneManager::LoadScene("Fuzz");
    ResetEngine();
    return 0;
}

int UiPackage(const std::uint8_t* data, std::size_t size) {
    const auto& root = Prepared();
    WriteFile(root / "ui/Fuzz.json", data, size);
    // As the game starts: the package read, its items checked against the game's bindings,
    // then each item created as a window's content or a list's cell is.
    // (A package that does not fit the bindings is refused: the start ends there.)
    if (GameBinder::AddPackage("ui/Fuzz.json")) {
        const gui::Package* package = gui::Package::GetItemByUrl(UI_GameMainPanel::URL)->owner;
        for (const auto& item : package->Items())
            gui::Package::CreateObject(package->Name(), item->name);
    }
    gui::Package::RemoveAllPackages();
    gui::ObjectFactory::Clear();
    return 0;
}

}  // namespace fuzz
