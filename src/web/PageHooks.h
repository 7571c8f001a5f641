#pragma once

#include "app/Options.h"

namespace web {

// Where the page puts the data package's assets and where it mounts the browser's storage.
inline constexpr const char* AssetsFolder = "/assets";
inline constexpr const char* DataFolder = "/data/cave-merge";

// Starts the game and hands its frames to the browser's animation frames; returns at once
// (the page goes on running the game). The exit code when the game cannot start.
int RunInPage(const app::Options& options);

}  // namespace web
