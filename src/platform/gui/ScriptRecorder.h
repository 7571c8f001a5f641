#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/engine/RepeatedFailure.h"
#include "platform/engine/Status.h"
#include "platform/gui/Stage.h"

namespace gui {

class Widget;

// Writes what the player does as a script that ScriptRunner replays: every touch that goes
// down on a widget and comes up again becomes "click PATH" (or "drag PATH PATH" when it carried
// a drag), with "frames N" lines keeping the frame at which each gesture began. A replay
// presses at the widget's centre, as scripts do, so a session that was itself scripted (or
// played by the autoplayer) replays exactly; a person's mouse replays at the same widgets and
// frames, but at their centres and with a replay's fixed frame time.
class ScriptRecorder {
public:
    // Opens (creates or truncates) the file; a failure names the file and the reason.
    [[nodiscard]] engine::Status Open(const std::filesystem::path& file);
    // A comment line ("# text").
    void Comment(const std::string& text) { Line("# " + text); }
    // Observes the stage's pointer input from now on.
    void Attach();
    // The frame about to run, counted from 0 (before its input is delivered).
    void BeginFrame(long frame) { current = frame; }
    // Ends the script: the frames that ran after the last gesture, then "quit", so that a replay
    // with the same options stops where the session stopped. `framesRun`: frames the session ran.
    // A failure when any line could not be written (the first failure is logged when it happens,
    // a count of them here).
    [[nodiscard]] engine::Status Finish(long framesRun);
    bool IsOpen() const { return out.is_open(); }
    const std::filesystem::path& File() const { return file; }

    // One pointer report of the stage (public for tests).
    void Observe(Stage::PointerPhase phase, Vec2 global, Widget* hit, bool dragging);

private:
    void WriteGesture(const std::string& line, long downFrame, long framesTaken);
    void WaitUntil(long frame);
    void Line(const std::string& text);
    void Failed();

    std::filesystem::path file;
    std::ofstream out;
    long current = 0;
    long nextFree = 0;  // the frame at which a replay reaches the next line
    bool downOnWidget = false;
    long downFrame = 0;
    std::string downPath;
    engine::RepeatedFailure failures;
};

}  // namespace gui
