#pragma once

#include "platform/engine/Status.h"

namespace engine {

// A write that fails again and again (a recording or a report on a full disk fails at every
// line or every minute) is logged once, when it first fails, and once more at the end with how
// often it failed, instead of a line each time.
class RepeatedFailure {
public:
    // Notes one failure; the first is logged at once.
    void Note(const Status& failure);
    int Count() const { return count; }
    // At the end: when it failed more than once, logs the first failure again with the count.
    // The first failure, or success when there was none.
    [[nodiscard]] Status Finish() const;

private:
    Status first;
    int count = 0;
};

}  // namespace engine
