#pragma once

// Binds the game's UI classes to their package items. Seam: the UI work registers the package
// "Game" and its seventeen bindings here.
class GameBinder {
public:
    // Registers the UI package "Game" with the UI package system.
    static void AddPackage() {}
    static void BindAll() {}
};
