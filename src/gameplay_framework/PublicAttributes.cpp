/*
 * Resolves the shared attribute keys authored on the locator and answers requests for HP and
 * MaxHP. Each request asks the locator again and falls back to a built-in key if that one is not
 * published.
 */
#include "gameplay_framework/PublicAttributes.h"

#include "framework/GameLocator.h"
#include "platform/engine/Log.h"

void PublicAttributes::Read(const engine::FieldReader& fields) {
    const nlohmann::json* raw = fields.Raw("publicAttributes");
    // An explicit JSON null is treated like an absent field: no key is touched.
    if (!raw || raw->is_null()) return;
    const DataReader reader = DataReader::ForComponentField(raw, "publicAttributes", fields.File(),
                                                            "GameLocator", DataAssetRegistry::Shared());
    reader.Child("publicAttributes", [this](const DataReader& keys) {
        Damage = &keys.RequiredAsset<AttributeKey>("Damage");
        MoveSpeed = &keys.RequiredAsset<AttributeKey>("MoveSpeed");
        MaxHP = &keys.RequiredAsset<AttributeKey>("MaxHP");
        HP = &keys.RequiredAsset<AttributeKey>("HP");
    });
}

namespace {
// Here hp points at its sibling maxHP, so a copy of this struct would still refer to the
// original's maxHP.
struct FallbackKeys {
    AttributeKey maxHP;
    AttributeKey hp;
    FallbackKeys() {
        maxHP.key = "MaxHP";
        hp.key = "HP";
        hp.maxValueKey = &maxHP;
    }
};

const FallbackKeys& Fallback(const char* which) {
    static FallbackKeys keys;
    // One flag serves both keys: if HP is missed first, the log names HP and a later miss of MaxHP
    // adds no line.
    static bool told = false;
    if (!told) {
        told = true;
        engine::Log::Error(std::string("PublicAttributes: no ") + which +
                           " key is published by a locator; using the built-in HP and MaxHP keys");
    }
    return keys;
}
}  // namespace

const AttributeKey& PublicAttributes::HPKey() {
    const PublicAttributes* published = GameLocator::GetPublicAttributes();
    if (published && published->HP) return *published->HP;
    return Fallback("HP").hp;
}

const AttributeKey& PublicAttributes::MaxHPKey() {
    const PublicAttributes* published = GameLocator::GetPublicAttributes();
    if (published && published->MaxHP) return *published->MaxHP;
    return Fallback("MaxHP").maxHP;
}
