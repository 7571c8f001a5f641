#pragma once

#include <string_view>

// Registers the UI package "Game" and binds the game's UI classes to its items.
class GameBinder {
public:
    static constexpr const char* PackageFile = "ui/Game.json";

    // Loads the package "Game" and checks it against the bindings: every bound item must be
    // there with every bound child at its index and of its kind. A package that fails is not
    // kept (its windows then have no content) and one log line names the file and every fault
    // (item and index). True when the package is loaded and sound.
    static bool AddPackage(std::string_view file = PackageFile);
    // Registers the seventeen binding classes with the package's object factory.
    static void BindAll();
};
