#pragma once

#include "platform/engine/Component.h"

// Base of every long-lived system component reached through the locator.
class GameSystemComponent : public engine::Component {
public:
    // Called once by the locator while it starts, in its fixed order; never by the engine.
    virtual void OnInit() {}
    // Called by the locator's dispose, and by the engine when the scene object is destroyed.
    void OnDestroy() override {}

protected:
    GameSystemComponent() = default;
};
