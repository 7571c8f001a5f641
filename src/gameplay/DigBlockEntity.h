#pragma once

#include "gameplay/Entity.h"

struct DigBlockInfo;

// One block of the dig column, a child of the column's root; breaks when its hit points run
// out, raising OnDigBlockDeath (which pays stone). The template carries a solid box collider.
// Authored field: "infoIndex" (-1) for a block placed by hand: its kind in digBlockInfoes.
class DigBlockEntity final : public Entity {
public:
    const DigBlockInfo* info = nullptr;
    int infoIndex = -1;

    void Read(const engine::FieldReader& fields) override;
    void Start() override;
    void SetInfo(const DigBlockInfo* value);
    void TakeDamage(float damage) override;

private:
    void ClipToDigGround(const struct WorldData& world);
};
