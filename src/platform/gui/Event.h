#pragma once

#include <any>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/gui/Types.h"

namespace gui {

class Widget;

// What a listener learns about an event.
struct EventContext {
    Widget* sender = nullptr;     // the widget whose listener runs
    Widget* initiator = nullptr;  // the widget where the event started (before bubbling)
    std::any data;                // click: nothing; drop: the drag data; item click: the item widget
    Vec2 inputPosition;           // the pointer, in stage coordinates (output pixels)
    int touchId = 0;

    // Ends the bubbling after the listeners of the current widget.
    void StopPropagation() { stopped = true; }
    bool IsPropagationStopped() const { return stopped; }

private:
    bool stopped = false;
};

// The listeners of one event of one widget. A listener takes the EventContext or nothing.
class EventListener {
public:
    using Callback = std::function<void(EventContext&)>;

    template <class F>
    int Add(F&& f) {
        return AddCallback(Wrap(std::forward<F>(f)));
    }
    // Replaces every listener with this one.
    template <class F>
    int Set(F&& f) {
        Clear();
        return Add(std::forward<F>(f));
    }
    void Remove(int id);
    void Clear() { listeners.clear(); }
    bool IsEmpty() const { return listeners.empty(); }
    // Runs the listeners in the order added. A listener may change the list; the ones present
    // when the call began all run, even after one of them threw (that one is logged).
    void Call(EventContext& context) const;

private:
    template <class F>
    static Callback Wrap(F&& f) {
        if constexpr (std::is_invocable_v<F&, EventContext&>) {
            return Callback(std::forward<F>(f));
        } else {
            return [fn = std::forward<F>(f)](EventContext&) mutable { fn(); };
        }
    }
    int AddCallback(Callback callback);

    struct Entry {
        int id;
        Callback callback;
    };
    std::vector<Entry> listeners;
    int nextId = 1;
};

}  // namespace gui
