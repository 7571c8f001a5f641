// The readers of plain text: tables, input scripts and the command line.
#include <cmath>

#include "app/Options.h"
#include "framework/TableDataUtils.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTargets.h"
#include "platform/engine/Log.h"
#include "platform/gui/Package.h"
#include "platform/gui/Script.h"
#include "platform/gui/Stage.h"
#include "platform/gui/Window.h"

namespace fuzz {
namespace {

// Every row has the shape asked for; a float cell is a finite number (the parser refuses
// "inf", "nan" and overflow, giving 0).
template <class... Columns>
void ParseTable(const std::string& text) {
    const auto rows = TableDataUtils::Parse<Columns...>(text);
    if (rows.size() > TableDataUtils::Split(text).size()) Broken("more rows than lines");
    for (const auto& row : rows) {
        std::apply(
            [](const auto&... cells) {
                auto check = [](const auto& cell) {
                    if constexpr (std::is_same_v<std::decay_t<decltype(cell)>, float>) {
                        if (!std::isfinite(cell)) Broken("a table cell read as a float that is not finite");
                    }
                };
                (check(cells), ...);
            },
            row);
    }
}

// The stage a script's paths are resolved on: windows showing the real UI package's main
// panel and a dialog, as in a game. Made once per process.
void ShowWindows() {
    static const bool shown = [] {
        QuietLog();
        if (!gui::Package::AddPackage("ui/Game.json")) Broken("the UI package of the assets does not load");
        for (const char* item : {"GameMainPanel", "DialogPanel"}) {
            auto content = gui::Package::CreateObject("Game", item);
            if (!content) Broken(std::string("the UI package has no item ") + item);
            auto window = std::make_unique<gui::Window>();
            window->SetContentPane(
                std::unique_ptr<gui::Component>(static_cast<gui::Component*>(content.release())));
            gui::Stage::Instance().ShowWindow(std::move(window));
        }
        return true;
    }();
    (void)shown;
}

// A path names at most one widget, and the path of that widget names it again.
void ResolvePath(const std::string& path) {
    gui::Widget* widget = gui::ScriptRunner::Resolve(path);
    if (!widget) return;
    const std::string again = gui::ScriptRunner::PathOf(*widget);
    if (gui::ScriptRunner::Resolve(again) != widget) Broken("the path of a widget names another: " + again);
}

}  // namespace

int Table(const std::uint8_t* data, std::size_t size) {
    const std::string text = Text(data, size);
    for (float value : TableDataUtils::Parse<float>(text)) {
        if (!std::isfinite(value)) Broken("a table cell read as a float that is not finite");
    }
    ParseTable<std::int32_t, float, std::string>(text);
    ParseTable<std::string, std::int32_t>(text);
    ParseTable<std::int32_t, std::int32_t, float, std::string, std::int32_t>(text);
    return 0;
}

int Script(const std::uint8_t* data, std::size_t size) {
    gui::Script script;
    if (const engine::Status parsed = gui::Script::Parse(Text(data, size), "fuzz.txt", script); !parsed) {
        if (parsed.Reason().empty()) Broken("a refused script without a message");
        return 0;
    }
    ShowWindows();
    for (const auto& command : script.commands) {
        if (!(command.seconds >= 0) || !std::isfinite(command.seconds) || command.frames < 0)
            Broken("a script command with a negative or non-finite amount");
        // What the runner does with a click or a drag first: find the widgets it names.
        if (!command.path.empty()) ResolvePath(command.path);
        if (!command.path2.empty()) ResolvePath(command.path2);
    }
    return 0;
}

int Options(const std::uint8_t* data, std::size_t size) {
    // One argument per line, as a shell would hand them over (an empty line is an empty
    // argument).
    std::vector<std::string> args;
    std::string current;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == '\n') {
            args.push_back(current);
            current.clear();
        } else {
            current += static_cast<char>(data[i]);
        }
    }
    if (!current.empty()) args.push_back(current);
    const app::ParsedOptions parsed = app::ParseOptions(args);
    if (parsed.error.empty() && parsed.options.frames && *parsed.options.frames < 0)
        Broken("a negative number of frames accepted");
    return 0;
}

}  // namespace fuzz
