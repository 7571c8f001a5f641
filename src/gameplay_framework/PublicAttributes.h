#pragma once

#include "gameplay_framework/AttributeKey.h"
#include "platform/engine/Template.h"

// The well-known attribute keys, authored on the locator template as its field
// "publicAttributes": {"Damage": path, "MoveSpeed": path, "MaxHP": path, "HP": path}. The
// locator publishes its instance before any system component initialises. Only MaxHP and HP
// are read by the game (AttributeSet::HP/MaxHP); Damage and MoveSpeed are carried for content.
class PublicAttributes {
public:
    const AttributeKey* Damage = nullptr;
    const AttributeKey* MoveSpeed = nullptr;
    const AttributeKey* MaxHP = nullptr;
    const AttributeKey* HP = nullptr;

    // Reads the locator's "publicAttributes" field; absent, the keys stay empty. Present, it
    // must name all four keys; a missing or unknown key fails the copy of the template with a
    // message naming the file and the field.
    void Read(const engine::FieldReader& fields);

    // The HP and MaxHP keys of the live locator. Without a locator, or before its keys are
    // authored, a built-in pair (HP capped by MaxHP, both 0 by default) stands in and one error
    // line says so, so that entities made outside the game (tools, tests) still work.
    static const AttributeKey& HPKey();
    static const AttributeKey& MaxHPKey();
};
