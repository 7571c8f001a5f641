#include "support/TestSupport.h"

#include <SDL.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <random>

#include "app/GameComponents.h"
#include "framework/GameUtils.h"
#include "gameplay_framework/DataAssets.h"
#include "platform/engine/Application.h"
#include "platform/engine/Assets.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"
#include "platform/engine/Template.h"
#include "platform/engine/Time.h"
#include "platform/storage/Files.h"
#include "platform/storage/Settings.h"

namespace testsupport {

TempDir::TempDir() {
    static std::atomic<int> counter{0};
    std::random_device rd;
    path = std::filesystem::temp_directory_path() /
           ("cave-test-" + std::to_string(rd()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(path);
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
}

AssetsFolder::AssetsFolder() : previousRoot(engine::Assets::Root()) {
    engine::Assets::SetRoot(folder.Path());
}

AssetsFolder::~AssetsFolder() {
    engine::Assets::SetRoot(previousRoot);
}

void AssetsFolder::Write(const std::string& relative, const std::string& text) const {
    const auto path = folder.Path() / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

LogCapture::LogCapture() {
    id = engine::Log::AddListener([this](engine::LogLevel level, std::string_view text) {
        lines.push_back({level, std::string(text)});
    });
}

LogCapture::~LogCapture() {
    engine::Log::RemoveListener(id);
}

int LogCapture::Count(const std::string& needle) const {
    int n = 0;
    for (auto& l : lines)
        n += l.text.find(needle) != std::string::npos ? 1 : 0;
    return n;
}

int LogCapture::Count(engine::LogLevel level) const {
    int n = 0;
    for (auto& l : lines)
        n += l.level == level ? 1 : 0;
    return n;
}

void EngineTest::SetUp() {
    engine::Log::SetStderrEnabled(std::getenv("CAVE_TEST_LOG") != nullptr);
    engine::Engine::Instance().Reset();
    engine::Time::Reset();
    // A test that ended with game time paused (a dialog left open) must not stop the next one.
    GameUtils::SetTimeScale(1);
    GameUtils::ResumeGameTime();
    engine::Application::Reset();
    engine::Application::SetHeadless(true);
    engine::Random::Seed(12345);
    dataDir = std::make_unique<TempDir>();
    engine::DataFolder::Init(dataDir->Path());
    engine::Settings::Load(dataDir->Path() / "settings.json");
    app::RegisterAllComponents();
}

void EngineTest::TearDown() {
    engine::Engine::Instance().Reset();
    engine::Template::ClearCache();
    // The shared data assets point at object templates of the cache just emptied: the next
    // test loads both afresh.
    DataAssetRegistry::Shared().Clear();
    engine::Settings::Reset();
    engine::Time::Reset();
    engine::Application::Reset();
    dataDir.reset();
}

void EngineTest::Frames(int count) {
    for (int i = 0; i < count; ++i)
        engine::Engine::Instance().Tick(1.0f / 60.0f);
}

std::filesystem::path BuildDir() {
    if (const char* dir = std::getenv("CAVE_BUILD_DIR")) return dir;
    return std::filesystem::current_path();
}

}  // namespace testsupport
