#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace engine {

// A scene load in progress. `progress` goes from 0 to 1 over several frames; it reaches 0.9
// when the scene has been read and 1 when it has replaced the old one.
struct AsyncOperation {
    std::string sceneName;
    float progress = 0;
    bool isDone = false;
    bool failed = false;      // the scene file could not be read; the failure was logged
    bool superseded = false;  // a later load replaced this one before it finished
};

// Scenes are JSON files under assets/scenes/<name>.json. Loading one replaces every object
// that is not kept across loads.
class SceneManager {
public:
    // Starts a load that advances at the start of each frame. A load still running is
    // superseded: it never activates.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
    // Loads a scene at once (the first scene at start-up). False, with one log line naming the
    // file and the problem, when the file is unreadable or invalid.
    static bool LoadScene(std::string_view name);
    static const std::string& ActiveSceneName();
    // Advances the running loads by one frame; the engine calls it at the start of a frame.
    static void AdvanceLoads();
    static void Reset();
};

}  // namespace engine
