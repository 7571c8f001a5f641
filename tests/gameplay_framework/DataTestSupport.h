#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "framework/GameTypes.h"
#include "gameplay_framework/DataAssets.h"
#include "support/game/GameTest.h"

namespace testsupport {

// A registry over a temporary assets folder that a test writes its files into.
class TempAssets {
public:
    TempAssets() : registry(dir.Path()) { game::RegisterTypes(); }

    void Write(const std::string& relative, const std::string& text) {
        const auto path = dir.Path() / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    // The message of the AssetError that loading `relative` raises, or "" when it loads.
    std::string LoadError(const std::string& relative) {
        try {
            registry.LoadAny(relative);
        } catch (const engine::AssetError& e) {
            return e.what();
        }
        return {};
    }

    TempDir dir;
    DataAssetRegistry registry;
};

}  // namespace testsupport
