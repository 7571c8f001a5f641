#include "platform/gui/Transition.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Guarded.h"
#include "platform/gui/Component.h"

namespace gui {
namespace {

// The transitions that are or were playing since the last AdvancePlaying; a destroyed one
// leaves a null behind. Never destroyed: widgets may go during exit.
std::vector<Transition*>& Listed() {
    static auto* listed = new std::vector<Transition*>();
    return *listed;
}

bool IsWithin(const Widget* w, const Widget& ancestor) {
    for (; w; w = w->Parent()) {
        if (w == &ancestor) return true;
    }
    return false;
}

}  // namespace

Transition::~Transition() {
    if (!listed) return;
    auto& list = Listed();
    std::replace(list.begin(), list.end(), this, static_cast<Transition*>(nullptr));
}

void Transition::AdvancePlaying(float delta, const Widget& root) {
    auto& list = Listed();
    // By index, up to the transitions listed now: a completion callback may start others (they
    // move from the next frame on) or destroy some (their entries turn null).
    const std::size_t count = list.size();
    for (std::size_t i = 0; i < count; ++i) {
        Transition* t = list[i];
        if (!t || !t->playing || !t->owner || t->owner->IsDisposed() || !IsWithin(t->owner, root)) continue;
        t->Advance(delta);
    }
    std::erase_if(list, [](Transition* t) {
        if (t && t->playing) return false;
        if (t) t->listed = false;
        return true;
    });
}

int Transition::PlayingCount() {
    return static_cast<int>(
        std::count_if(Listed().begin(), Listed().end(), [](const Transition* t) { return t && t->playing; }));
}

// Clamps `t` first, so Apply may pass progress beyond the item's end. The result itself can leave
// 0..1: BackOut at t = 0.5 gives about 1.088, past the target, before settling on 1.
float Evaluate(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::QuadIn:
            return t * t;
        case Ease::QuadOut:
            return t * (2 - t);
        case Ease::QuadInOut:
            // The halves meet at t = 0.5, where both formulas give 0.5.
            return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
        case Ease::BackOut: {
            const float s = 1.70158f;
            const float u = t - 1;
            return u * u * ((s + 1) * u + s) + 1;
        }
        case Ease::SineOut:
            return std::sin(t * 1.5707963f);
    }
    return t;
}

float Transition::Duration() const {
    float end = 0;
    for (const auto& item : items)
        end = std::max(end, item.time + item.duration);
    return end;
}

void Transition::Play(std::function<void()> onComplete) {
    completion = std::move(onComplete);
    playing = true;
    elapsed = 0;
    if (!listed) {
        listed = true;
        Listed().push_back(this);
    }
    targets.clear();
    Apply(0);
}

void Transition::Stop(bool setToEnd) {
    if (!playing) return;
    playing = false;
    completion = nullptr;
    if (setToEnd) Apply(Duration());
}

void Transition::Advance(float delta) {
    if (!playing) return;
    elapsed += delta;
    const float end = Duration();
    Apply(std::min(elapsed, end));
    if (elapsed < end) return;
    // The state is cleared before the callback runs, so a callback that calls Play again keeps its
    // new run and its new completion.
    playing = false;
    // The callback may dispose the owner; the owner stays alive until the end of the frame.
    auto done = std::move(completion);
    completion = nullptr;
    if (done) engine::Guarded("gui: a transition's completion callback failed", done);
}

// Inlined into Apply: it runs for every item of every playing transition on every frame.
[[gnu::always_inline]] inline Widget* Transition::Target(std::size_t item) {
    if (targets.size() != items.size()) targets.assign(items.size(), {});
    Widget* w = targets[item].Get();
    if (!w || w->Parent() != owner) {
        w = owner->GetChild(items[item].target);
        targets[item] = w;
    }
    return w;
}

void Transition::Apply(float at) {
    if (!owner) return;
    // Items are applied in start order, so a later item on the same property wins once begun.
    for (const auto& item : items) {
        if (at < item.time && item.time > 0) continue;
        Widget* w = Target(static_cast<std::size_t>(&item - items.data()));
        if (!w) continue;
        const float k = item.duration > 0 ? Evaluate(item.ease, (at - item.time) / item.duration) : 1.0f;
        const float a = item.from[0] + (item.to[0] - item.from[0]) * k;
        const float b = item.from[1] + (item.to[1] - item.from[1]) * k;
        switch (item.property) {
            case TweenProperty::XY:
                w->SetPosition(a, b);
                break;
            case TweenProperty::Alpha:
                w->SetAlpha(a);
                break;
            case TweenProperty::Scale:
                w->SetScale(a, b);
                break;
        }
    }
}

}  // namespace gui
