#pragma once

#include "platform/engine/Template.h"

// The four shared attribute keys authored on the locator. Seam: the attributes work gives it
// its keys; until then it reads nothing.
class PublicAttributes {
public:
    void Read(const engine::FieldReader& /*fields*/) {}
};
