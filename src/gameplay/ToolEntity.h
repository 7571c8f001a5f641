#pragma once

#include "gameplay/Entity.h"

struct ToolInfo;

// A digger unit standing in a cell of the tool grid; the dig cycle reads its level.
class ToolEntity : public Entity {
public:
    const ToolInfo* info = nullptr;
    void SetInfo(const ToolInfo* value) { info = value; }
};
