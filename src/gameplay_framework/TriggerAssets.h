#pragma once

#include <string>

#include "gameplay_framework/AttributeKey.h"
#include "gameplay_framework/DataAssets.h"

// One trigger event. Events are compared by asset identity, never by their texts, and are
// raised on one trigger container at a time (they are not events of the event bus).
class GameEventModel : public DataAsset {
public:
    std::string token;
    std::string displayName;
    std::string desc;

    void Read(const DataReader& reader) override;
};

// A kind of damage with the attacker's and the victim's attribute for it. Carried for content.
class DamageTypeModel : public DataAsset {
public:
    std::string token;
    std::string displayName;
    const AttributeKey* attackKey = nullptr;
    const AttributeKey* victimKey = nullptr;

    void Read(const DataReader& reader) override;
};

// A named unlock. Carried for content.
class UnlockKey : public DataAsset {
public:
    std::string key;

    void Read(const DataReader& reader) override;
};
