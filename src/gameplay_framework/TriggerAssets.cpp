/*
 * Fills events, damage types and unlock keys from their data; a damage type's two attributes are
 * read as references to AttributeKey assets, not as plain text.
 */
#include "gameplay_framework/TriggerAssets.h"

void GameEventModel::Read(const DataReader& reader) {
    token = reader.String("token");
    displayName = reader.String("displayName");
    desc = reader.String("desc");
}

void DamageTypeModel::Read(const DataReader& reader) {
    token = reader.String("token");
    displayName = reader.String("displayName");
    attackKey = reader.Asset<AttributeKey>("attackKey");
    victimKey = reader.Asset<AttributeKey>("victimKey");
}

void UnlockKey::Read(const DataReader& reader) {
    key = reader.String("key");
}
