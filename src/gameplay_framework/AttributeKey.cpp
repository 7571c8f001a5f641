#include "gameplay_framework/AttributeKey.h"

void AttributeKey::Read(const DataReader& reader) {
    key = reader.String("key");
    valueType = reader.Enum("valueType", AttributeValueType::Add,
                            EnumNames<AttributeValueType>(kAttributeValueTypeNames));
    defaultValue = reader.Float("defaultValue");
    maxValueKey = reader.Asset<AttributeKey>("maxValueKey");
    desc = reader.String("desc");
    // A loop closes when its last link is read, and that link's walk comes back here. Keys
    // still being read (their link not yet set) end the walk early; they check themselves.
    for (const AttributeKey* step = maxValueKey; step; step = step->maxValueKey) {
        if (step == this) reader.Fail("maxValueKey", "the maximum links loop back to this key");
    }
}
