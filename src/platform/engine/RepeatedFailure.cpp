#include "platform/engine/RepeatedFailure.h"

#include <string>

#include "platform/engine/Log.h"

namespace engine {

void RepeatedFailure::Note(const Status& failure) {
    if (failure.Ok()) return;
    if (count++ == 0) {
        first = failure;
        Log::Error(first.Message());
    }
}

Status RepeatedFailure::Finish() const {
    if (count > 1) Log::Error(first.Message() + " (" + std::to_string(count) + " times in all)");
    return first;
}

}  // namespace engine
