#include "gameplay/ToolDigEntity.h"

// Stub: filled in next.

void ToolDigEntity::SetInfo(const ToolInfo* value) {
    info = value;
}
void ToolDigEntity::OnCollisionEnter(const engine::Contact&) {}
