#pragma once

#include <functional>
#include <string_view>

// A caller's callback of the ad manager: true for a loaded video or an earned reward.
using AdCallback = std::function<void(bool)>;

// Calls `callback` with `value` and leaves it empty, even when it throws: each callback is
// used at most once. An empty callback is skipped. What the callback throws is written to the
// error log and goes no further.
void InvokeAdCallbackOnce(AdCallback& callback, bool value);

// "True" or "False", as the ad log lines print booleans.
std::string_view AdBoolText(bool value);
