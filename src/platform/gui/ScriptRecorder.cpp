#include "platform/gui/ScriptRecorder.h"

#include <cerrno>
#include <cstring>

#include "platform/engine/Log.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Script.h"
#include "platform/gui/Widget.h"
#include "platform/storage/Files.h"

namespace gui {
namespace {

// How many frames a replayed gesture takes before the next line runs: a click presses in one
// frame and releases in the next; a drag also moves in between.
constexpr long ClickFrames = 2;
constexpr long DragFrames = 2 + ScriptRunner::DragSteps;

// The widget a gesture is about: from the innermost widget under the pointer up to the first
// that takes input (a button, a cell of a list, a widget with a click, touch or drop handler).
// Pressing a button may show a pressed look over it, so the widget released on can be
// another child of the same button: naming the button keeps a tap a click.
const Widget* GestureTarget(const Widget* hit) {
    for (const Widget* w = hit; w; w = w->Parent()) {
        if (dynamic_cast<const Button*>(w) || dynamic_cast<const List*>(w->Parent()) ||
            !w->onClick.IsEmpty() || !w->onTouchBegin.IsEmpty() || !w->onDrop.IsEmpty())
            return w;
    }
    return hit;
}

std::string PathOfTarget(const Widget* hit) {
    const Widget* target = GestureTarget(hit);
    return target ? ScriptRunner::PathOf(*target) : std::string();
}

}  // namespace

engine::Status ScriptRecorder::Open(const std::filesystem::path& path) {
    file = path;
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        return engine::Status::Failure(path, "cannot record there: it is a folder");
    // A device or a FIFO would be written into (or wait for a reader) instead of holding a script.
    if (!engine::Files::RegularOrAbsent(path))
        return engine::Status::Failure(path, "cannot record there: it is not a regular file");
    out.open(path, std::ios::out | std::ios::trunc);
    if (!out)
        return engine::Status::Failure(path, std::string("cannot record there: ") + std::strerror(errno));
    Line("# Recorded session: replay it with --script (and the same --seed and options).");
    return {};
}

void ScriptRecorder::Attach() {
    Stage::Instance().SetPointerObserver([this](Stage::PointerPhase phase, Vec2 global, Widget* hit,
                                                bool dragging) { Observe(phase, global, hit, dragging); });
}

void ScriptRecorder::Observe(Stage::PointerPhase phase, Vec2 /*global*/, Widget* hit, bool dragging) {
    if (!out.is_open()) return;
    if (phase == Stage::PointerPhase::Down) {
        downPath = PathOfTarget(hit);
        downOnWidget = !downPath.empty();
        downFrame = current;
        return;
    }
    if (!downOnWidget) return;
    downOnWidget = false;
    const std::string released = PathOfTarget(hit);
    // A press released over nothing (outside the window, or cancelled by a focus loss) changed
    // nothing: no click, no drop. It is left out, because any replayed gesture that starts and
    // ends on the pressed widget would be a click.
    if (released.empty()) return;
    if (dragging || released != downPath) {
        // A press released elsewhere (a drag, or a click taken back) replays as a drag between
        // the two widgets.
        WriteGesture("drag " + downPath + " " + released, downFrame, DragFrames);
    } else {
        WriteGesture("click " + downPath, downFrame, ClickFrames);
    }
}

void ScriptRecorder::WriteGesture(const std::string& line, long frame, long framesTaken) {
    WaitUntil(frame);
    Line(line);
    nextFree = std::max(frame, nextFree) + framesTaken;
}

void ScriptRecorder::WaitUntil(long frame) {
    if (frame > nextFree) Line("frames " + std::to_string(frame - nextFree));
    nextFree = std::max(frame, nextFree);
}

engine::Status ScriptRecorder::Finish(long framesRun) {
    if (!out.is_open()) return failures.Finish();
    Stage::Instance().SetPointerObserver(nullptr);
    // The session's last frame runs after the replay's quit, as the one it asked for.
    WaitUntil(framesRun - 1);
    Line("quit");
    out.close();
    if (out.fail() && failures.Count() == 0) Failed();
    return failures.Finish();
}

void ScriptRecorder::Line(const std::string& text) {
    out << text << '\n';
    out.flush();  // a session that ends abruptly keeps what it recorded
    if (!out) Failed();
}

void ScriptRecorder::Failed() {
    failures.Note(engine::Status::Failure(file, "the recording could not be written"));
}

}  // namespace gui
