/*
 * Loads scenes either at once or in steps spread over several calls of AdvanceLoads, and remembers
 * the name of the active one. Both ways read the file into a Template first and then pass it to
 * Activate, which swaps the scenes and tells the subsystems. Starting a stepped load marks those
 * before it as superseded, and the caller follows its own load through the shared AsyncOperation.
 */
#include "platform/engine/SceneManager.h"

#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Template.h"

namespace engine {
namespace {

struct RunningLoad {
    std::shared_ptr<AsyncOperation> operation;
    std::unique_ptr<Template> scene;
    int stage = 0;
};

struct SceneState {
    std::string activeName;
    std::vector<std::shared_ptr<RunningLoad>> loads;
};

SceneState& State() {
    static SceneState state;
    return state;
}

std::string ScenePath(std::string_view name) {
    return "scenes/" + std::string(name) + ".json";
}

// Replaces the loaded scene with `scene`; AssetError when a component's fields are faulty.
void Activate(const Template& scene, std::string_view name) {
    Engine::Instance().BeginNewScene();
    // The name changes before the objects are built, so a creation callback that asks for the
    // active scene gets the new one.
    State().activeName = std::string(name);
    InstantiateAll(scene);
    Log::Info("scene loaded: " + std::string(name));
    Engine::Instance().ForEachSubsystem([](Subsystem& s) { s.SceneLoaded(); });
}

void FailLoad(AsyncOperation& operation, const std::exception& error) {
    operation.failed = true;
    operation.isDone = true;
    Application::Fail(error.what());
}

}  // namespace

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
    for (auto& load : State().loads)
        load->operation->superseded = true;
    State().loads.clear();
    auto operation = std::make_shared<AsyncOperation>();
    operation->sceneName = std::string(name);
    State().loads.push_back(std::make_shared<RunningLoad>(RunningLoad{operation, nullptr, 0}));
    return operation;
}

bool SceneManager::LoadScene(std::string_view name) {
    try {
        // Reading comes before Activate, so a file that fails here leaves the current scene in
        // place. A faulty component field shows up only inside Activate, after the new scene has
        // begun.
        auto scene = Template::FromFile(ScenePath(name));
        Activate(*scene, name);
        return true;
    } catch (const AssetError& e) {
        Log::Error(e.what());
        return false;
    }
}

const std::string& SceneManager::ActiveSceneName() {
    return State().activeName;
}

void SceneManager::AdvanceLoads() {
    // A copy: activating a scene may start a new load, which supersedes the running ones.
    const auto loads = State().loads;
    for (auto& load : loads) {
        AsyncOperation& op = *load->operation;
        if (op.superseded || op.isDone) continue;
        try {
            // The stage moves on before its work is done, so one call does one step: the first
            // reads, the second only reports 0.9, and the third activates.
            switch (load->stage++) {
                case 0:  // read the file
                    load->scene = Template::FromFile(ScenePath(op.sceneName));
                    op.progress = 0.5f;
                    break;
                case 1:  // the scene is ready to replace the old one
                    op.progress = 0.9f;
                    break;
                default:
                    op.isDone = true;
                    op.progress = 1.0f;
                    Activate(*load->scene, op.sceneName);
                    break;
            }
        } catch (const AssetError& e) {
            FailLoad(op, e);
        }
    }
    // This filters the live list, not the copy, so a load started during activation stays and
    // begins with the next call.
    std::erase_if(State().loads, [](const std::shared_ptr<RunningLoad>& l) {
        return l->operation->isDone || l->operation->superseded;
    });
}

void SceneManager::Reset() {
    State().loads.clear();
    State().activeName.clear();
}

}  // namespace engine
