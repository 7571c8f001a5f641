#include "support/TestSupport.h"

#include <SDL.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>

#include "platform/engine/Application.h"
#include "platform/engine/Assets.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Language.h"
#include "platform/engine/Random.h"
#include "platform/engine/Template.h"
#include "platform/engine/Time.h"

namespace {

// Every test program runs in a Chinese locale, the language of the texts the tests check, so
// that a start which follows the system's locale gives the same game on every machine; the
// language tests set their own locale. Child processes inherit it.
const bool chineseLocale = [] { return setenv("LC_ALL", "zh_CN.UTF-8", 1) == 0; }();

}  // namespace

namespace testsupport {

TempDir::TempDir() {
    static std::atomic<int> counter{0};
    std::random_device rd;
    // The random number keeps test programs running side by side apart; the counter separates
    // folders made in one process.
    path = std::filesystem::temp_directory_path() /
           ("cave-test-" + std::to_string(rd()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(path);
}

TempDir::~TempDir() {
    // With an error code a failed removal is ignored; an exception leaving a destructor would end
    // the program.
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
}

AssetsFolder::AssetsFolder() : previousRoot(engine::Assets::Root()) {
    engine::Assets::SetRoot(folder.Path());
}

AssetsFolder::~AssetsFolder() {
    // This body runs before the folder member is destroyed, so the engine has left the directory
    // when it is deleted.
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
    engine::Application::Reset();
    engine::Application::SetHeadless(true);
    engine::Language::Reset();
    engine::Random::Seed(12345);
}

void EngineTest::TearDown() {
    engine::Engine::Instance().Reset();
    engine::Template::ClearCache();
    engine::Time::Reset();
    engine::Application::Reset();
    engine::Language::Reset();
}

void EngineTest::Frames(int count) {
    for (int i = 0; i < count; ++i)
        engine::Engine::Instance().Tick(1.0f / 60.0f);
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Wav(std::uint32_t rate, std::size_t samples) {
    std::string wav;
    const auto le = [&wav](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            wav += static_cast<char>((v >> (8 * i)) & 0xff);
    };
    wav += "RIFF";
    le(static_cast<std::uint32_t>(36 + samples), 4);
    wav += "WAVEfmt ";
    le(16, 4), le(1, 2), le(1, 2), le(rate, 4), le(rate, 4), le(1, 2), le(8, 2);
    wav += "data";
    le(static_cast<std::uint32_t>(samples), 4);
    return wav + std::string(samples, '\x80');
}

std::filesystem::path BuildDir() {
    if (const char* dir = std::getenv("CAVE_BUILD_DIR")) return dir;
    return std::filesystem::current_path();
}

}  // namespace testsupport
