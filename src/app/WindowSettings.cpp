#include "app/WindowSettings.h"

#include <cmath>
#include <string>

#include "platform/engine/Log.h"
#include "platform/render/Renderer.h"
#include "platform/storage/Settings.h"

namespace app {
namespace {

constexpr const char* KeyX = "windowX";
constexpr const char* KeyY = "windowY";
constexpr const char* KeyWidth = "windowWidth";
constexpr const char* KeyHeight = "windowHeight";
constexpr const char* KeyMaximized = "windowMaximized";
constexpr const char* KeyUnfocusedRate = "unfocusedFrameRate";
constexpr const char* KeyRenderer = "renderer";
constexpr int DefaultUnfocusedRate = 30;
// Far beyond any desktop; a larger stored number is broken, not a position.
constexpr float Farthest = 1000000;

// The NaN fallback fails the finite test just as a stored NaN does. The range test comes before
// the rounding so that the result fits an int: 99.6 becomes 100, while 2000000 gives none.
std::optional<int> StoredInt(const char* key) {
    if (!engine::Settings::HasKey(key)) return std::nullopt;
    const float value = engine::Settings::GetFloat(key, NAN);
    if (!std::isfinite(value) || std::fabs(value) > Farthest) return std::nullopt;
    return static_cast<int>(std::lround(value));
}

}  // namespace

std::optional<render::WindowPlacement> WindowSettings::Load() {
    const auto x = StoredInt(KeyX), y = StoredInt(KeyY);
    const auto width = StoredInt(KeyWidth), height = StoredInt(KeyHeight);
    if (!x || !y || !width || !height) return std::nullopt;
    // A missing or unusable flag counts as 0, so the rectangle is still used, not maximized.
    return render::WindowPlacement{*x, *y, *width, *height, StoredInt(KeyMaximized).value_or(0) != 0};
}

void WindowSettings::Store(const render::WindowPlacement& placement) {
    engine::Settings::SetFloat(KeyX, static_cast<float>(placement.x));
    engine::Settings::SetFloat(KeyY, static_cast<float>(placement.y));
    engine::Settings::SetFloat(KeyWidth, static_cast<float>(placement.width));
    engine::Settings::SetFloat(KeyHeight, static_cast<float>(placement.height));
    engine::Settings::SetFloat(KeyMaximized, placement.maximized ? 1.0f : 0.0f);
}

void WindowSettings::ApplyDrawing() {
    render::Renderer& output = render::Renderer::Instance();
    output.SetUnfocusedFrameRate(static_cast<int>(
        std::lround(engine::Settings::GetFloatInRange(KeyUnfocusedRate, DefaultUnfocusedRate, 1, 240))));
    const std::string wanted = engine::Settings::GetString(KeyRenderer, "auto");
    const auto choice = render::Renderer::ParseChoice(wanted);
    if (!choice)
        engine::Log::Error(engine::Settings::FilePath().string() + ": \"" + KeyRenderer + "\": \"" + wanted +
                           "\" is not a renderer (auto, software or accelerated); using auto");
    output.SetChoice(choice.value_or(render::Renderer::Choice::Automatic),
                     std::string("setting ") + KeyRenderer);
}

void WindowSettings::StoreCurrent() {
    // Without a current placement the values stored earlier stay as they are.
    if (const auto placement = render::Renderer::Instance().CurrentPlacement()) Store(*placement);
}

}  // namespace app
