#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Status.h"
#include "platform/gui/Types.h"

namespace gui {

class Widget;

// One line of an input script.
struct ScriptCommand {
    enum class Type { Wait, Frames, Click, Drag, Screenshot, Quit, Escape };
    Type type = Type::Wait;
    int line = 0;
    std::string text;  // the line as written
    float seconds = 0;
    long frames = 0;
    std::string path, path2, file;
};

// Scripted input: one command a line (wait SECONDS, frames N, click PATH, drag PATH PATH,
// escape, screenshot FILE, quit; escape presses the Escape key for a frame); blank lines and
// lines starting with '#' are skipped. A PATH names a window by its content's item, then
// children by name or index, separated by '/'.
//
// Scripts are recorded and shared, so a script from someone else must not write where it likes:
// a `screenshot` FILE (relative to the current folder) ends in ".png" and lies inside the
// folder that holds the script or inside the current folder, and no part of it below that
// folder is a symbolic link; anything else is a bad line.
struct Script {
    std::string file;
    std::vector<ScriptCommand> commands;

    // The largest script read, 4 MiB: a recording of a whole day of play (a gesture every two
    // seconds) is about a megabyte; more is not a script, and reading /dev/zero or a stray video
    // must not take all memory (a parsed line takes some twenty times its bytes).
    static constexpr std::uintmax_t MaxBytes = 4u << 20;

    // A failure naming the file and the line when a line is not a command.
    [[nodiscard]] static engine::Status Parse(const std::string& text, const std::string& fileName,
                                              Script& out);
    // Only a regular file of at most MaxBytes is read (a FIFO would wait for a writer).
    [[nodiscard]] static engine::Status Load(const std::filesystem::path& path, Script& out);
    // Why a screenshot FILE of the script `scriptFile` is refused, or nothing when it is a ".png"
    // file inside the script's folder or the current folder. Checked as the script is read.
    static std::optional<std::string> ScreenshotPathProblem(const std::string& file,
                                                            const std::string& scriptFile);
    // Why it cannot be written now: a part of it below that folder is a symbolic link (one may
    // have been made after the script was read). Nothing when it can.
    static std::optional<std::string> ScreenshotLinkProblem(const std::string& file,
                                                            const std::string& scriptFile);
};

// Plays a script as the window's mouse events, handed to the stage as the event loop hands it
// the player's, so a scripted click or drag is what a player's would be: a touch of a widget
// lands where the widget can be seen. Called once at the start of every frame, in the input
// step. A click or drag whose window is not shown waits for it up to WindowWaitSeconds of game
// time. A line that names no widget, a hidden one or one that another window covers fails the
// run: the message names the line and the application quits with exit code 2 (1 when a
// screenshot cannot be written). Nothing runs after `quit`.
class ScriptRunner {
public:
    // The pointer moves a drag makes between its press and its release, one per frame.
    static constexpr int DragSteps = 6;
    // How long a click or drag waits for the window it names to be shown (a panel that opens
    // a few frames after the click that asked for it).
    static constexpr float WindowWaitSeconds = 1.0f;
    explicit ScriptRunner(Script script);
    using ScreenshotFn = std::function<engine::Status(const std::filesystem::path& file)>;
    void SetScreenshot(ScreenshotFn fn) { screenshot = std::move(fn); }

    // `delta`: the unscaled time of the frame about to run.
    void BeforeFrame(float delta);
    // Adds a command after the last one (a player built in code feeds its gestures here).
    void Append(ScriptCommand command) { script.commands.push_back(std::move(command)); }
    bool Done() const {
        return next >= script.commands.size() && pending.empty() && waitFrames == 0 && waitSeconds <= 0;
    }
    bool Failed() const { return failed; }
    const std::string& Error() const { return error; }

    // The widget a path names, or null.
    static Widget* Resolve(std::string_view path);
    // The path that names a widget shown in a window (the inverse of Resolve): the window's
    // item, then each child by name, or by index where the name is empty, not unique among
    // its siblings or all digits, and for the cells of a list. Empty when the widget is in no window.
    static std::string PathOf(const Widget& widget);
    // The centre of a widget in global coordinates.
    static Vec2 CentreOf(const Widget& widget);
    // Where a scripted touch of the widget lands: its centre, or, when something covers the
    // centre, the visible point of the widget nearest to it (the centre when none is visible).
    static Vec2 TouchPointOf(const Widget& widget);
    // The point of TouchPointOf where the widget itself takes the touch; none when every
    // point of it is covered or it takes no touch.
    static std::optional<Vec2> VisiblePointOf(const Widget& widget);
    // True when no point of the widget can be touched and another window lies over its centre.
    static bool CoveredByAnotherWindow(const Widget& widget);

private:
    void Fail(const ScriptCommand& command, const std::string& problem, int exitCode = 2);
    // True while the command names a window that is not shown yet and may still come.
    bool WaitsForWindow(const ScriptCommand& command, float delta);
    // The widget of `path` when a player could touch it; otherwise null, and the run fails.
    Widget* Touchable(const ScriptCommand& command, const std::string& path, const char* which);
    void Execute(const ScriptCommand& command);

    Script script;
    std::size_t next = 0;
    float waitSeconds = 0;
    long waitFrames = 0;
    float windowWait = 0;  // game time the next command has waited for its window
    // Pointer steps still to come, one per frame.
    std::vector<std::function<void()>> pending;
    ScreenshotFn screenshot;
    bool failed = false;
    std::string error;
};

}  // namespace gui
