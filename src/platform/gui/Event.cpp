#include "platform/gui/Event.h"

#include <algorithm>

#include "platform/engine/Guarded.h"

namespace gui {

int EventListener::AddCallback(Callback callback) {
    const int id = nextId++;
    listeners.push_back({id, std::move(callback)});
    return id;
}

void EventListener::Remove(int id) {
    std::erase_if(listeners, [id](const Entry& e) { return e.id == id; });
}

void EventListener::Call(EventContext& context) const {
    // A copy: a listener may dispose the widget that owns this list.
    const std::vector<Entry> snapshot = listeners;
    // Each listener on its own: one that fails is logged and the others still hear the event.
    for (const Entry& e : snapshot)
        engine::Guarded("gui: an event listener failed", [&] { e.callback(context); });
}

}  // namespace gui
