/*
 * Parses a roll chance and a list of attribute changes from template fields, then applies the list
 * through the owner's Entity when the component starts.
 */
#include "gameplay_framework/EntityModifierCom.h"

#include "framework/GameMathUtils.h"
#include "gameplay/Entity.h"
#include "gameplay_framework/DataAssets.h"
#include "platform/engine/Guarded.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Template.h"

void EntityModifierCom::Read(const engine::FieldReader& fields) {
    chance = fields.Float("chance");
    const DataReader reader =
        DataReader::ForComponentField(fields.Raw("attributeLevelUpItems"), "attributeLevelUpItems",
                                      fields.File(), "EntityModifierCom", DataAssetRegistry::Shared());
    attributeLevelUpItems = AttributeLevelUpItem::ReadList(reader, "attributeLevelUpItems");
}

void EntityModifierCom::Start() {
    // The roll comes before the entity lookup, so it is made even on an object that has no Entity,
    // where the component then does nothing.
    if (!GameMathUtils::Roll(chance)) return;
    Entity* entity = Owner().GetComponent<Entity>();
    if (!entity) return;
    engine::Guarded("EntityModifierCom: a level-up failed", [&] {
        for (const AttributeLevelUpItem& item : attributeLevelUpItems) {
            entity->attributeSet.GetAttribute(*item.key).ModifyValue(item.value, item.overlapType);
        }
    });
}
