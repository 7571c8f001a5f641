#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Object.h"

namespace gui {

class Component;
class Widget;

enum class TweenProperty { XY, Alpha, Scale };
enum class Ease { Linear, QuadIn, QuadOut, QuadInOut, BackOut, SineOut };

// One key-framed change of a child of the transition's component: from `from` to `to` over
// `duration` seconds, starting `time` seconds into the transition. XY and Scale use both
// values, Alpha the first.
struct TransitionItem {
    std::string target;  // a child's name
    TweenProperty property = TweenProperty::Alpha;
    float time = 0;
    float duration = 0;
    float from[2] = {0, 0};
    float to[2] = {0, 0};
    Ease ease = Ease::Linear;
};

// An authored animation of a component's children, played on unscaled time (it runs while
// game time is paused) with a completion callback.
class Transition {
public:
    explicit Transition(std::string name_) : name(std::move(name_)) {}
    ~Transition();
    Transition(const Transition&) = delete;
    Transition& operator=(const Transition&) = delete;

    std::string name;
    std::vector<TransitionItem> items;

    // Starts from the beginning; a transition already playing restarts (its earlier
    // completion callback is dropped). `onComplete` runs once when the last item ends;
    // what it throws is logged and goes no further.
    void Play(std::function<void()> onComplete = {});
    // Stops; with `setToEnd` the children take their final values. The callback does not run.
    void Stop(bool setToEnd = true);
    bool IsPlaying() const { return playing; }
    // Seconds from the start to the end of the last item.
    float Duration() const;
    Component* Owner() const { return owner; }

    // Moves the transition on by `delta` seconds.
    void Advance(float delta);
    // Moves on every playing transition whose component is within `root` (the stage), in the
    // order they started. Only the playing ones are visited: a frame with nothing animating
    // costs nothing, however many widgets there are.
    static void AdvancePlaying(float delta, const Widget& root);
    // How many transitions are listed as playing (tests).
    static int PlayingCount();

private:
    friend class Component;
    void Apply(float at);
    // The child an item changes: found by name when the transition starts, kept while it lives.
    Widget* Target(std::size_t item);
    Component* owner = nullptr;
    bool playing = false;
    bool listed = false;  // in the list of playing transitions (until the stage drops it)
    float elapsed = 0;
    std::function<void()> completion;
    std::vector<engine::Handle<Widget>> targets;
};

float Evaluate(Ease ease, float t);

}  // namespace gui
