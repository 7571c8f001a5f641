#pragma once

#include <functional>
#include <string>
#include <vector>

namespace gui {

class Component;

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

    // Moves the transition on by `delta` seconds; the owner calls it every frame.
    void Advance(float delta);

private:
    friend class Component;
    void Apply(float at);
    Component* owner = nullptr;
    bool playing = false;
    float elapsed = 0;
    std::function<void()> completion;
};

float Evaluate(Ease ease, float t);

}  // namespace gui
