#include "platform/gui/Script.h"

#include <SDL.h>

#include <fstream>
#include <sstream>

#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/engine/Numbers.h"
#include "platform/engine/TextUtils.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Stage.h"
#include "platform/gui/Window.h"
#include "platform/render/Renderer.h"

namespace gui {
namespace {

std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

// The left mouse button pressed, moved or released at an output point, handed to the stage as
// the window's event loop hands it the player's mouse: a scripted touch takes the same path.
void SendMouse(Uint32 type, Vec2 global) {
    const SDL_Point at = render::Renderer::Instance().OutputToWindow({global.x, global.y});
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.state = SDL_BUTTON_LMASK;
        e.motion.x = at.x;
        e.motion.y = at.y;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = at.x;
        e.button.y = at.y;
    }
    Stage::Instance().HandleSdlEvent(e);
}

void SendEscape() {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = SDLK_ESCAPE;
    e.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    Stage::Instance().HandleSdlEvent(e);
}

// The window a widget is shown in, or null.
const Window* WindowOf(const Widget& widget) {
    for (const Widget* w = &widget; w; w = w->Parent()) {
        if (const auto* window = dynamic_cast<const Window*>(w)) return window;
    }
    return nullptr;
}

// The window item a path starts with.
std::string_view WindowOfPath(std::string_view path) {
    return path.substr(0, path.find('/'));
}

// Tells an index such as "12" from a name; "-1", "1a" and the empty string are not indexes.
bool AllDigits(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// A number of at least 0, finite, that fills the whole word.
template <class T>
bool ReadAmount(const std::string& word, T& out) {
    const auto value = engine::ParseNumber<T>(word);
    if (!value || *value < 0) return false;
    out = *value;
    return true;
}

// The command of a line's words; false with `why` when they are not one.
bool ParseCommand(const std::vector<std::string>& words, const std::string& fileName, ScriptCommand& c,
                  std::string& why) {
    using Type = ScriptCommand::Type;
    struct Form {
        const char* verb;
        std::size_t words;
        Type type;
        const char* usage;
    };
    static const Form forms[] = {
        {"wait", 2, Type::Wait, "expected 'wait SECONDS'"},
        {"frames", 2, Type::Frames, "expected 'frames N'"},
        {"click", 2, Type::Click, "expected 'click PATH'"},
        {"drag", 3, Type::Drag, "expected 'drag PATH PATH'"},
        {"screenshot", 2, Type::Screenshot, "expected 'screenshot FILE'"},
        {"quit", 1, Type::Quit, "expected 'quit' alone"},
        {"escape", 1, Type::Escape, "expected 'escape' alone"},
    };
    const Form* form = nullptr;
    for (const Form& f : forms) {
        if (words[0] == f.verb) form = &f;
    }
    if (!form) {
        why = "unknown command (wait, frames, click, drag, escape, screenshot, quit)";
        return false;
    }
    if (words.size() != form->words) {
        why = form->usage;
        return false;
    }
    c.type = form->type;
    if (c.type == Type::Wait && !ReadAmount(words[1], c.seconds)) {
        why = "SECONDS must be a number of at least 0";
        return false;
    }
    if (c.type == Type::Frames && !ReadAmount(words[1], c.frames)) {
        why = "N must be a whole number of at least 0";
        return false;
    }
    if (c.type == Type::Click || c.type == Type::Drag) c.path = words[1];
    if (c.type == Type::Drag) c.path2 = words[2];
    if (c.type == Type::Screenshot) {
        if (std::optional<std::string> problem = Script::ScreenshotPathProblem(words[1], fileName)) {
            why = *problem;
            return false;
        }
        c.file = words[1];
    }
    return true;
}

}  // namespace

engine::Status Script::Parse(const std::string& text, const std::string& fileName, Script& out) {
    out.file = fileName;
    out.commands.clear();
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        const auto words = Words(raw);
        if (words.empty() || words[0][0] == '#') continue;
        ScriptCommand c;
        c.line = lineNo;
        c.text = raw;
        std::string why;
        if (!ParseCommand(words, fileName, c, why))
            return engine::Status::Failure(fileName, "'" + engine::QuotedLine(raw) + "': " + why)
                .AtLine(lineNo);
        out.commands.push_back(std::move(c));
    }
    return {};
}

engine::Status Script::Load(const std::filesystem::path& path, Script& out) {
    // A folder opens as a stream that reads nothing: it would run as an empty script.
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        return engine::Status::Failure(path, "cannot read the script: it is a folder");
    // Anything but a regular file (a FIFO with no writer, a device such as /dev/zero) is refused
    // before it is opened: opening a FIFO waits, and a device never ends.
    const auto type = std::filesystem::status(path, ec).type();
    if (type != std::filesystem::file_type::regular && type != std::filesystem::file_type::not_found)
        return engine::Status::Failure(path, "cannot read the script: it is not a regular file");
    const std::uintmax_t bytes = std::filesystem::file_size(path, ec);
    if (!ec && bytes > MaxBytes) {
        return engine::Status::Failure(path, "cannot read the script: it has " + std::to_string(bytes) +
                                                 " bytes; a script has at most " + std::to_string(MaxBytes));
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) return engine::Status::Failure(path, "cannot read the script");
    // Read in pieces up to the limit, in case the file grew after its size was read.
    std::string text;
    char piece[1 << 16];
    while (in.read(piece, sizeof piece) || in.gcount() > 0) {
        text.append(piece, static_cast<std::size_t>(in.gcount()));
        if (text.size() > MaxBytes) {
            return engine::Status::Failure(
                path, "cannot read the script: it has more than " + std::to_string(MaxBytes) + " bytes");
        }
    }
    return Parse(text, path.string(), out);
}

namespace {

// The folders a script's screenshots may go to: the script's own and the current one.
std::vector<std::filesystem::path> ScreenshotFolders(const std::string& scriptFile) {
    std::error_code ec;
    std::vector<std::filesystem::path> folders;
    const std::filesystem::path here = std::filesystem::current_path(ec);
    if (!ec) folders.push_back(here.lexically_normal());
    const std::filesystem::path script = std::filesystem::absolute(scriptFile, ec);
    if (!ec) folders.push_back(script.parent_path().lexically_normal());
    return folders;
}

// `file` below `folder`, part by part; empty when it is not inside it.
std::filesystem::path Below(const std::filesystem::path& file, const std::filesystem::path& folder) {
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::absolute(file, ec).lexically_normal();
    if (ec) return {};
    const std::filesystem::path rest = full.lexically_relative(folder);
    if (rest.empty() || *rest.begin() == ".." || rest == ".") return {};
    return rest;
}

}  // namespace

std::optional<std::string> Script::ScreenshotPathProblem(const std::string& file,
                                                         const std::string& scriptFile) {
    const std::filesystem::path path(file);
    if (path.extension() != ".png" || path.stem().empty())
        return "a script's screenshot FILE must end in .png";
    for (const auto& folder : ScreenshotFolders(scriptFile)) {
        if (!Below(path, folder).empty()) return std::nullopt;
    }
    return "a script's screenshot FILE must lie inside the script's folder or the current folder";
}

std::optional<std::string> Script::ScreenshotLinkProblem(const std::string& file,
                                                         const std::string& scriptFile) {
    for (const auto& folder : ScreenshotFolders(scriptFile)) {
        const std::filesystem::path rest = Below(file, folder);
        if (rest.empty()) continue;
        std::filesystem::path walked = folder;
        for (const auto& part : rest) {
            walked /= part;
            std::error_code ec;
            if (std::filesystem::is_symlink(std::filesystem::symlink_status(walked, ec)))
                return walked.string() +
                       " is a symbolic link; a script's screenshot is not written through one";
        }
        return std::nullopt;
    }
    return "a script's screenshot FILE must lie inside the script's folder or the current folder";
}

ScriptRunner::ScriptRunner(Script s) : script(std::move(s)) {}

Widget* ScriptRunner::Resolve(std::string_view path) {
    std::vector<std::string> parts;
    std::string current;
    for (char ch : path) {
        if (ch == '/') {
            parts.push_back(current);
            current.clear();
        } else {
            current += ch;
        }
    }
    parts.push_back(current);
    if (parts.empty() || parts[0].empty()) return nullptr;
    Window* window = Stage::Instance().FindWindow(parts[0]);
    if (!window || !window->ContentPane()) return nullptr;
    Widget* w = window->ContentPane();
    for (std::size_t i = 1; i < parts.size(); ++i) {
        auto* c = dynamic_cast<Component*>(w);
        if (!c || parts[i].empty()) return nullptr;
        Widget* child = c->GetChild(parts[i]);
        if (!child && AllDigits(parts[i])) {
            // An index beyond any int names no child, as one beyond the last child does.
            if (const auto index = engine::ParseNumber<int>(parts[i])) child = c->GetChildAt(*index);
        }
        if (!child) return nullptr;
        w = child;
    }
    return w->IsDisposed() ? nullptr : w;
}

// Climbs from the widget to a window's content pane, collecting parts leaf first, then joins them
// in reverse. The result is empty when the climb meets no such pane or the pane has no itemName.
std::string ScriptRunner::PathOf(const Widget& widget) {
    std::vector<std::string> parts;
    for (const Widget* w = &widget; w;) {
        const Component* parent = w->Parent();
        if (!parent) return {};
        if (const auto* window = dynamic_cast<const Window*>(parent); window && window->ContentPane() == w) {
            if (w->itemName.empty()) return {};
            std::string path = w->itemName;
            for (auto it = parts.rbegin(); it != parts.rend(); ++it)
                path += "/" + *it;
            return path;
        }
        // A name is used only if looking it up leads back to this very widget, so of two siblings
        // named "ok" one is written by index. A name of digits alone is written by index as well,
        // since it could be mistaken for one.
        const std::string& name = w->name;
        // A list's cells are its items: named by their index, as the list counts them.
        const bool byName = !dynamic_cast<const List*>(parent) && !name.empty() && !AllDigits(name) &&
                            parent->GetChild(name) == w;
        parts.push_back(byName ? name : std::to_string(parent->GetChildIndex(*w)));
        w = parent;
    }
    return {};
}

Vec2 ScriptRunner::CentreOf(const Widget& widget) {
    return widget.LocalToGlobal({widget.Width() / 2, widget.Height() / 2});
}

std::optional<Vec2> ScriptRunner::VisiblePointOf(const Widget& widget) {
    // Where a player would tap: the centre, unless something covers it there; then the point
    // nearest the centre, on a grid over the widget, where the widget itself takes the touch.
    auto reaches = [&widget](Vec2 global) {
        for (const Widget* w = Stage::Instance().HitTest(global); w; w = w->Parent()) {
            if (w == &widget) return true;
        }
        return false;
    };
    const Vec2 centre = CentreOf(widget);
    if (reaches(centre)) return centre;
    constexpr int Steps = 16;
    std::optional<Vec2> best;
    float bestDistance = -1;
    for (int i = 0; i <= Steps; ++i) {
        for (int j = 0; j <= Steps; ++j) {
            const Vec2 local{widget.Width() * (0.02f + 0.96f * static_cast<float>(i) / Steps),
                             widget.Height() * (0.02f + 0.96f * static_cast<float>(j) / Steps)};
            const Vec2 global = widget.LocalToGlobal(local);
            const float d = (global - centre).Length();
            if ((bestDistance < 0 || d < bestDistance) && reaches(global)) {
                best = global;
                bestDistance = d;
            }
        }
    }
    return best;
}

Vec2 ScriptRunner::TouchPointOf(const Widget& widget) {
    return VisiblePointOf(widget).value_or(CentreOf(widget));
}

bool ScriptRunner::CoveredByAnotherWindow(const Widget& widget) {
    if (VisiblePointOf(widget)) return false;
    const Widget* top = Stage::Instance().HitTest(CentreOf(widget));
    const Window* mine = WindowOf(widget);
    return top && mine && WindowOf(*top) != mine;
}

void ScriptRunner::Fail(const ScriptCommand& command, const std::string& problem, int exitCode) {
    failed = true;
    error = script.file + " line " + std::to_string(command.line) + ": '" + engine::QuotedLine(command.text) +
            "': " + problem;
    engine::Log::Error(error);
    pending.clear();
    next = script.commands.size();
    engine::Application::Quit(exitCode);
}

bool ScriptRunner::WaitsForWindow(const ScriptCommand& command, float delta) {
    if (command.type != ScriptCommand::Type::Click && command.type != ScriptCommand::Type::Drag) return false;
    bool missing = false;
    for (const std::string* path : {&command.path, &command.path2}) {
        if (!path->empty() && !Stage::Instance().FindWindow(WindowOfPath(*path))) missing = true;
    }
    if (!missing || windowWait >= WindowWaitSeconds - 1e-4f) {
        windowWait = 0;
        return false;
    }
    windowWait += delta;
    return true;
}

void ScriptRunner::BeforeFrame(float delta) {
    if (failed) return;
    if (!pending.empty()) {
        auto step = std::move(pending.front());
        pending.erase(pending.begin());
        step();
        return;
    }
    // A wait that ends in this frame lets the next commands run in it.
    if (waitFrames > 0) {
        if (--waitFrames > 0) return;
    } else if (waitSeconds > 0) {
        waitSeconds -= delta;
        if (waitSeconds > 1e-4f) return;
        waitSeconds = 0;
    }
    // Commands that take no frame run together; the first that takes frames ends the step.
    while (next < script.commands.size() && pending.empty() && waitFrames == 0 && waitSeconds <= 0 &&
           !failed) {
        if (WaitsForWindow(script.commands[next], delta)) break;
        Execute(script.commands[next++]);
    }
    if (!pending.empty()) {
        auto step = std::move(pending.front());
        pending.erase(pending.begin());
        step();
    }
}

// A widget that a player could touch: named by the path and shown on the stage.
Widget* ScriptRunner::Touchable(const ScriptCommand& command, const std::string& path, const char* which) {
    Widget* w = Resolve(path);
    if (!w) {
        const std::string window(WindowOfPath(path));
        if (!window.empty() && !Stage::Instance().FindWindow(window)) {
            std::ostringstream waited;
            waited << WindowWaitSeconds;
            Fail(command, std::string(which) + "names no widget: no window '" + engine::QuotedLine(window) +
                              "' is shown (waited " + waited.str() + " s of game time)");
        } else {
            Fail(command, std::string(which) + "names no widget");
        }
    } else if (!w->IsShownOnStage()) {
        Fail(command, std::string(which) + "names a widget that is not shown");
        w = nullptr;
    } else if (CoveredByAnotherWindow(*w)) {
        // A player's tap would land on the cover; a script that taps it hides its mistake.
        Fail(command, std::string(which) + "names a widget that another window covers");
        w = nullptr;
    }
    return w;
}

void ScriptRunner::Execute(const ScriptCommand& c) {
    switch (c.type) {
        case ScriptCommand::Type::Wait:
            waitSeconds = c.seconds;
            break;
        case ScriptCommand::Type::Frames:
            waitFrames = c.frames;
            break;
        case ScriptCommand::Type::Quit:
            // The lines after it do not run, not even those that take no frame.
            next = script.commands.size();
            engine::Application::Quit(0);
            break;
        case ScriptCommand::Type::Screenshot: {
            // A file that cannot be written is a failure of the run, not a bad line: exit code 1.
            if (std::optional<std::string> link = Script::ScreenshotLinkProblem(c.file, script.file)) {
                Fail(c, *link, 2);  // a bad line, as a path that leaves the folder
            } else if (!screenshot) {
                Fail(c, "screenshots are not available", 1);
            } else if (const engine::Status shot = screenshot(c.file); !shot) {
                Fail(c, shot.Message(), 1);
            }
            break;
        }
        case ScriptCommand::Type::Click: {
            Widget* w = Touchable(c, c.path, "");
            if (!w) return;
            const Vec2 at = TouchPointOf(*w);
            // Down in this frame, up in the next, as a quick tap.
            pending.push_back([at] { SendMouse(SDL_MOUSEBUTTONDOWN, at); });
            pending.push_back([at] { SendMouse(SDL_MOUSEBUTTONUP, at); });
            break;
        }
        case ScriptCommand::Type::Drag: {
            Widget* from = Touchable(c, c.path, "the first path ");
            if (!from) return;
            Widget* to = Touchable(c, c.path2, "the second path ");
            if (!to) return;
            const Vec2 a = TouchPointOf(*from), b = TouchPointOf(*to);
            pending.push_back([a] { SendMouse(SDL_MOUSEBUTTONDOWN, a); });
            for (int i = 1; i <= DragSteps; ++i) {
                const float k = static_cast<float>(i) / DragSteps;
                const Vec2 p = a + (b - a) * k;
                pending.push_back([p] { SendMouse(SDL_MOUSEMOTION, p); });
            }
            pending.push_back([b] { SendMouse(SDL_MOUSEBUTTONUP, b); });
            break;
        }
        case ScriptCommand::Type::Escape:
            // The key goes down in one frame, as the keyboard's would.
            pending.push_back([] { SendEscape(); });
            break;
    }
}

}  // namespace gui
