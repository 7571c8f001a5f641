#pragma once

#include <filesystem>

#include "app/GameApp.h"
#include "app/Options.h"
#include "platform/engine/Log.h"

namespace testsupport {

// The whole game run in this process as the program runs it headless: `frames` frames on the
// given content and data folders, its log kept off stderr (tests capture it). The exit code.
inline int RunHeadlessInProcess(const std::filesystem::path& assets, const std::filesystem::path& data,
                                long frames) {
    engine::Log::SetStderrEnabled(false);
    app::Options options;
    options.headless = true;
    options.frames = frames;
    options.dataDir = data;
    options.assetsDir = assets;
    const int code = app::RunGame(options);
    engine::Log::SetStderrEnabled(true);
    return code;
}

}  // namespace testsupport
